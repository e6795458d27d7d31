// ZipReader over arbitrary bytes: every listed entry is found and reads within the entry cap,
// with and without a password, whatever sizes its headers declare.
#include <string>

#include "engine/core/zip_reader.h"
#include "fuzz/targets.h"

int quendra::fuzz::FuzzZipReader(const std::uint8_t* data, std::size_t size) {
    // Small enough that a deflate bomb in a few KiB cannot exhaust memory before the cap.
    constexpr std::uint64_t kCap = 1 << 20;
    ZipReader::maxEntryBytes = kCap;
    std::string error;
    auto zip = ZipReader::FromBytes(std::string(Text(data, size)), "fuzz.zip", error);
    if (!zip) {
        Check(!error.empty());
        return 0;
    }
    for (const auto& name : zip->EntryNames()) {
        Check(zip->Has(name));
        for (const char* password : {"", "secret"})
            if (auto bytes = zip->Read(name, password)) Check(bytes->size() <= kCap);
    }
    return 0;
}
