// Content folders and file digests. (`Util` is one namespace across folders: the call bridge
// and memory clearing live with the Lua host.)
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace quendra::Util {

// The data folder: installed content, always ending in "/".
std::string DataPath();
// The packaged content folder (read-only, inside the application package), ending in "/".
std::string AppContentPath();

// MD5 of the whole file as 32 lower-case hex digits, read in chunks. Throws Md5FileError
// ("md5file() fail, error:" + cause) when the file cannot be read.
struct Md5FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
std::string md5file(const std::string& file);
// The same without the throw: nullopt (logged) when the file cannot be read.
std::optional<std::string> TryMd5File(const std::string& file);
// MD5 of bytes in memory.
std::string md5(const std::string& bytes);

}  // namespace quendra::Util
