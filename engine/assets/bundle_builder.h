// The packer's asset bundle build (used by `quendra-pack bundles` and by tests that need content):
// every folder under the sources holding a "bundle.src.json" becomes the bundle
// "<out>/Resources/<name>"; a sibling folder "<folder>_hd" makes the high-definition variant
// "<out>/Resources/<name>_hd" from the same asset list, each file taken from the "_hd" folder when
// it has one. "<out>/assetBundle.txt" lists every bundle with its assets and dependencies.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/bundle_source.h"

namespace quendra {

struct BundleBuildResult {
    bool ok = false;
    std::string error;                 // what failed and where
    std::vector<std::string> written;  // bundle file names, in build order
};

// `keys` is the deployment key fingerprint stamped into every manifest. No bundle is replaced unless
// every source checks out.
[[nodiscard]] BundleBuildResult BuildAssetBundles(const std::string& sourceRoot, const std::string& outDataFolder,
                                                  const std::string& keys);

// One bundle file from its source (the "_hd" variant when `hd`); checks every asset on the way.
[[nodiscard]] bool WriteAssetBundle(const BundleSource& src, bool hd, const std::string& outFile, const std::string& keys,
                                    std::string* error);

}  // namespace quendra
