// Loaders of art fetched by address at run time: the picture cache folder, and what the three
// loader components share (the script's callback, the latest load, the remote bundle fetch).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace quendra {

class AssetBundle;

class WWWHelper {
public:
    static constexpr const char* ActiveImagePath = "ActiveImage";
    // The picture cache folder, ending in "/", fixed on first use and created if missing: on
    // phones and tablets below the data folder; on a desktop below a development root.
    static const std::string& WWWPath();
    // Where remote bundles are cached: below the data folder.
    static std::string BundleCachePath();
    // A file address for a local path.
    static std::string FileUrl(const std::string& path);
};

// A loader component. Each Load starts its own download; only the latest Load's result reaches
// the callback, so a loader reused for another address (a recycled list cell) never shows the
// one asked for before. Destroying the component stops its downloads and releases the callback.
class WWWLoader : public Component {
public:
    void OnDestroy() override { ReleaseCallBack(); }
    // Some download of this loader has not ended yet.
    bool downloading() const;

protected:
    // False (nothing to download) when the component or its object is inactive or disabled.
    // Either way the earlier loads are superseded.
    bool BeginLoad(uint64_t& serial);
    bool IsLatest(uint64_t serial) const { return serial == loads_; }
    void Track(RoutineId download);
    virtual void ReleaseCallBack() = 0;

    // The bundle at `url` through the versioned download cache (version parsed from the address);
    // null on any failure, unlogged.
    static RoutineOf<std::shared_ptr<AssetBundle>> FetchRemoteBundle(std::string url);

private:
    uint64_t loads_ = 0;
    std::vector<RoutineId> downloads_;
};

}  // namespace quendra
