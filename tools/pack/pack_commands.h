// The packer's sub-commands.
#pragma once

#include <string>
#include <vector>

namespace quendra::pack {

const char* Usage();
// Usage, options and exit statuses, for --help.
const char* Help();
bool IsHelp(const std::string& arg);
// Exit status: 0 done, 1 failed while packing, 2 bad arguments.
int Run(const std::string& command, const std::vector<std::string>& args);

int Package(const std::vector<std::string>& args);
int Lua(const std::vector<std::string>& args);
int Update(const std::vector<std::string>& args);
int Bundles(const std::vector<std::string>& args);
// Takes "--deploy FILE" out of args and installs those deployment settings; false on a bad file.
bool LoadDeployOption(std::vector<std::string>& args);

}  // namespace quendra::pack
