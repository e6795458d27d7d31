// DelaySimulate: a script send waiting for the end of the frame.
#pragma once

#include <cstdint>
#include <vector>

namespace quendra::Variv::Net {

struct DelaySimulate {
    float m_delayTime = 0;  // seconds before the send; every send queued by the session uses 0
    int m_msgId = 0;
    std::vector<std::uint8_t> m_msgContent;
};

}  // namespace quendra::Variv::Net
