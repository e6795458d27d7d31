/*
 * Creates or replaces whole files and reads them back as raw bytes; a file that cannot be opened
 * reads as an empty string.
 */
#include "support/engine_fixture.h"

#include <fstream>
#include <sstream>

namespace quendra::test {

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    // A bare file name has no parent to create.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace quendra::test
