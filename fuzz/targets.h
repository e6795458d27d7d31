// The fuzz targets' bodies: each libFuzzer binary calls one, the replay test calls them all over
// the checked-in seeds and regression inputs. A body aborts on a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace quendra::fuzz {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

// Once per process, before the first input: quiet logs, the component types templates name.
void Setup();

int FuzzCodeFactory(const std::uint8_t* data, std::size_t size);
int FuzzByteBuffer(const std::uint8_t* data, std::size_t size);
int FuzzZipReader(const std::uint8_t* data, std::size_t size);
int FuzzUnzip(const std::uint8_t* data, std::size_t size);
int FuzzAssetBundle(const std::uint8_t* data, std::size_t size);
int FuzzHostProfile(const std::uint8_t* data, std::size_t size);
int FuzzObjectTemplate(const std::uint8_t* data, std::size_t size);
int FuzzBundleTable(const std::uint8_t* data, std::size_t size);
int FuzzDeploySettings(const std::uint8_t* data, std::size_t size);
int FuzzUpdateLists(const std::uint8_t* data, std::size_t size);
int FuzzStartupReplies(const std::uint8_t* data, std::size_t size);

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace quendra::fuzz
