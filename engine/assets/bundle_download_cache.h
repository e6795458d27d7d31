// Remote asset bundles kept on disk by address and version: a bundle cached for an address and a
// version opens from the cache instead of being fetched again.
//
// Layout: <folder>/<md5 of the address>/<version as 32 hex digits>. A new version of an address
// replaces the older ones. Files are written whole through the atomic writer, so a kill never
// leaves a half bundle that later reads as cached.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace quendra {

class AssetBundle;
class AssetBundleCreateRequest;
class WebRequest;

// A 128-bit value written as hexadecimal text (bundle versions).
struct Hash128 {
    uint64_t high = 0;
    uint64_t low = 0;

    // Reads the leading hexadecimal digits of `text` (at most 32, either case), the first digit
    // the most significant; reading stops at the first other character and the digits not given
    // count as 0, so every text has exactly one value ("" and "http://…" give zero).
    static Hash128 Parse(std::string_view text);
    // 32 lower-case hex digits, the inverse of Parse for such a text.
    std::string ToString() const;
    bool operator==(const Hash128&) const = default;
};

// One fetch of a bundle through the cache. Main thread; poll isDone() (once per frame, as a
// routine's WaitUntil does). The file work runs on a worker; the request is done on a later frame.
class CachedBundleRequest {
public:
    CachedBundleRequest(std::string url, Hash128 version, std::string cacheFolder);
    // Waits for the worker: a request dropped early never outlives its thread.
    ~CachedBundleRequest();
    CachedBundleRequest(const CachedBundleRequest&) = delete;
    CachedBundleRequest& operator=(const CachedBundleRequest&) = delete;

    bool isDone();
    // Null until done, and after a failure (see error()).
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
    const std::string& error() const { return error_; }
    // Whether the address was fetched (false: opened from the cache).
    bool downloaded() const { return downloaded_; }
    const std::string& cachePath() const { return path_; }

private:
    enum class Phase { OpenCached, Download, Store, OpenStored, Done };
    void StartDownload();
    void StartStore(std::string bytes);
    void Fail(std::string error);

    std::string url_;
    std::string path_;
    Phase phase_ = Phase::Download;
    std::shared_ptr<WebRequest> web_;
    std::shared_ptr<AssetBundleCreateRequest> open_;
    std::future<std::string> stored_;  // the store's error, empty when written
    std::thread worker_;
    std::shared_ptr<AssetBundle> bundle_;
    std::string error_;
    bool downloaded_ = false;
};

class BundleDownloadCache {
public:
    // Starts at once: opens the cached file when there is one, else fetches `url` through the
    // web loader and stores what it answered. A cached file that no longer opens is deleted and
    // fetched again; a fetched file that does not open as a bundle is not kept.
    static std::shared_ptr<CachedBundleRequest> Fetch(std::string url, Hash128 version, std::string cacheFolder);
    // Where Fetch keeps `url` at `version` below `cacheFolder`.
    static std::string EntryPath(std::string_view url, Hash128 version, const std::string& cacheFolder);
    static bool IsCached(std::string_view url, Hash128 version, const std::string& cacheFolder);
};

}  // namespace quendra
