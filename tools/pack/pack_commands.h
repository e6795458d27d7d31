// The packer's sub-commands.
#pragma once

#include <string>
#include <vector>

namespace quendra::pack {

const char* Usage();
// Exit status: 0 done, 1 failed while packing, 2 bad arguments.
int Run(const std::string& command, const std::vector<std::string>& args);

int Package(const std::vector<std::string>& args);

}  // namespace quendra::pack
