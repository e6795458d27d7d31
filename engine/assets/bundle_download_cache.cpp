// The versioned download cache of remote bundles.
#include "engine/assets/bundle_download_cache.h"

#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_bundle_request.h"
#include "engine/core/atomic_file.h"
#include "engine/core/hand_off.h"
#include "engine/net/web_request.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

// Fetches a bundle by address and version through a disk cache, as a state machine driven by
// polling. The constructor picks the first phase: open the cached file if one exists, else
// download. A download then passes through a store on a worker thread and an open of the stored
// file, each started by the isDone() call that sees the step before it finished. The request
// therefore moves on only while it is polled.
constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hashing gives a folder name of fixed length, free of the slashes and colons an address contains.
std::string Md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

// Worker thread: the bytes in place, then the address's older versions gone. One store at a time:
// two fetches of one address share the temp file name, and each clears the other's versions.
std::string Store(const std::string& path, const std::string& bytes) {
    static std::mutex storing;
    std::lock_guard lock(storing);
    std::error_code ec;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    if (ec) return "cannot create " + target.parent_path().string() + ": " + ec.message();
    // A failed write returns before the loop below, so the older versions stay on disk until the
    // new one is in place.
    auto written = WriteFileAtomically(path, bytes);
    if (!written) return written.error;
    for (const auto& e : fs::directory_iterator(target.parent_path(), ec))
        if (e.path().filename() != target.filename()) fs::remove(e.path(), ec);
    return {};
}

}  // namespace

Hash128 Hash128::Parse(std::string_view text) {
    Hash128 h;
    for (size_t i = 0; i < text.size() && i < 32; ++i) {
        const int v = HexValue(text[i]);
        if (v < 0) break;
        uint64_t& word = i < 16 ? h.high : h.low;
        // Digit 0 lands in bits 60 to 63 of high, digit 15 in bits 0 to 3, and digit 16 starts
        // again at the top of low. "1f" gives high 0x1f00000000000000 and low 0, which ToString
        // writes as "1f" and thirty zeros.
        word |= static_cast<uint64_t>(v) << (4 * (15 - i % 16));
    }
    return h;
}

std::string Hash128::ToString() const {
    std::string out(32, '0');
    for (int i = 0; i < 32; ++i) {
        const uint64_t word = i < 16 ? high : low;
        out[static_cast<size_t>(i)] = kHex[(word >> (4 * (15 - i % 16))) & 15];
    }
    return out;
}

std::string BundleDownloadCache::EntryPath(std::string_view url, Hash128 version, const std::string& cacheFolder) {
    return (fs::path(cacheFolder) / Md5Hex(url) / version.ToString()).string();
}

// Tells only that a file is there, not that it opens as a bundle; a file system error reads as not
// cached.
bool BundleDownloadCache::IsCached(std::string_view url, Hash128 version, const std::string& cacheFolder) {
    std::error_code ec;
    return fs::is_regular_file(EntryPath(url, version, cacheFolder), ec);
}

std::shared_ptr<CachedBundleRequest> BundleDownloadCache::Fetch(std::string url, Hash128 version,
                                                                std::string cacheFolder) {
    return std::make_shared<CachedBundleRequest>(std::move(url), version, std::move(cacheFolder));
}

// path_ is built from url_, which is declared first and so already holds the address; the
// parameter has been moved from by then.
CachedBundleRequest::CachedBundleRequest(std::string url, Hash128 version, std::string cacheFolder)
    : url_(std::move(url)), path_(BundleDownloadCache::EntryPath(url_, version, cacheFolder)) {
    std::error_code ec;
    if (fs::is_regular_file(path_, ec)) {
        phase_ = Phase::OpenCached;
        open_ = AssetBundle::LoadFromFileAsync(path_);
    } else {
        StartDownload();
    }
}

CachedBundleRequest::~CachedBundleRequest() {
    if (worker_.joinable()) worker_.join();
}

void CachedBundleRequest::StartDownload() {
    phase_ = Phase::Download;
    // Also set when a cached file failed to open and had to be fetched again.
    downloaded_ = true;
    web_ = WebRequest::Get(url_);
}

void CachedBundleRequest::StartStore(std::string bytes) {
    phase_ = Phase::Store;
    // Assigning to a std::thread that is still joinable would end the process.
    if (worker_.joinable()) worker_.join();
    std::promise<std::string> promise;
    stored_ = promise.get_future();
    // The count ends after the result is set, so a frame loop woken by it finds the file.
    worker_ = std::thread([path = path_, bytes = std::move(bytes), promise = std::move(promise),
                           work = HandOff::Work()]() mutable {
        std::string error;
        // An exception leaving a thread function would end the process, so it becomes error text
        // that isDone() picks up through the future.
        try {
            error = Store(path, bytes);
        } catch (const std::exception& e) {
            error = e.what();
        }
        promise.set_value(std::move(error));
        work.Done();
    });
}

void CachedBundleRequest::Fail(std::string error) {
    error_ = std::move(error);
    bundle_.reset();
    phase_ = Phase::Done;
}

// Each call advances at most one phase and doesn't wait for unfinished work. Once Done is reached,
// every later call returns true.
bool CachedBundleRequest::isDone() {
    switch (phase_) {
        case Phase::OpenCached:
            if (!open_->isDone()) return false;
            bundle_ = open_->assetBundle();
            open_.reset();
            if (bundle_) {
                phase_ = Phase::Done;
                return true;
            }
            // A damaged or foreign file in the cache: fetch the bundle again.
            {
                std::error_code ec;
                // Only a file found at construction leads back to a download; a freshly stored one
                // that fails to open ends in Fail, so the phases can't loop.
                fs::remove(path_, ec);
            }
            StartDownload();
            return false;
        case Phase::Download: {
            if (!web_->isDone()) return false;
            auto web = std::move(web_);
            if (!web->ok()) {
                Fail(url_ + ": " + (web->error().empty() ? WebStatusName(web->status()) : web->error()));
                return true;
            }
            StartStore(web->text());
            return false;
        }
        case Phase::Store: {
            // A zero wait only asks whether the worker has finished; calling get() straight away
            // would block the main thread until the file was written.
            if (stored_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
            std::string error = stored_.get();
            if (!error.empty()) {
                Fail(std::move(error));
                return true;
            }
            phase_ = Phase::OpenStored;
            open_ = AssetBundle::LoadFromFileAsync(path_);
            return false;
        }
        case Phase::OpenStored: {
            if (!open_->isDone()) return false;
            bundle_ = open_->assetBundle();
            // Copied before the reset below, which may free the request that owns the text.
            std::string error = open_->error();
            open_.reset();
            if (!bundle_) {
                std::error_code ec;
                // Left in place, the file would count as cached for the next Fetch of this address
                // and version.
                fs::remove(path_, ec);
                Fail(url_ + " is not a bundle: " + error);
                return true;
            }
            phase_ = Phase::Done;
            return true;
        }
        case Phase::Done: return true;
    }
    return true;
}

}  // namespace quendra
