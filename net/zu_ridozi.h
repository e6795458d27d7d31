// ZURidozi: the scripts' entry for HTTP game requests.
#pragma once

#include <cstdint>
#include <vector>

namespace quendra {

struct ZURidozi {
    // With `isShow` the wait indicator counts the request until it is delivered.
    static void act(int cmd, std::vector<std::uint8_t> data, int serverId, bool isShow);
};

}  // namespace quendra
