// UpZipStruct: unpacks one archive for the extraction service, reporting progress per chunk.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <span>
#include <string>

namespace quendra {

class UpZipStruct {
public:
    // (fraction of the archive's bytes consumed, index of the archive in its run)
    using ProgressAction = std::function<void(double, int)>;
    static constexpr std::size_t kBufferSize = 2048;

    // Every form answers false after reporting (1.0, index) and logging one
    // "[ZipUtility.UnzipFile]: " line; it blocks the calling thread and never throws.
    [[nodiscard]] static bool UnzipFile(const std::string& filePathName, const std::string& outputPath,
                                        const std::string& password, const ProgressAction& callBack, int index);
    // Pass bytes as std::as_bytes(std::span(text)).
    [[nodiscard]] static bool UnzipFile(std::span<const std::byte> fileBytes, const std::string& outputPath,
                                        const std::string& password, const ProgressAction& callBack, int index);
    // `inputStream` must be seekable (an archive's directory is at its end); null fails.
    [[nodiscard]] static bool UnzipFile(std::istream* inputStream, const std::string& outputPath,
                                        const std::string& password, const ProgressAction& callBack, int index);
};

}  // namespace quendra
