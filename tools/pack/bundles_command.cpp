// `bundles <assets folder> <out data folder>`: one asset bundle per source folder (with "_hd"
// variants) into "<out>/Resources/", and the asset bundle table "<out>/assetBundle.txt".
#include <cstdio>
#include <filesystem>

#include "engine/assets/bundle_builder.h"
#include "framework/deploy_settings.h"
#include "tools/pack/pack_commands.h"

namespace quendra::pack {

int Bundles(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    if (!LoadDeployOption(args)) return 2;
    if (args.size() != 2 || !std::filesystem::is_directory(args[0])) {
        std::fprintf(stderr, "quendra-pack bundles: needs <assets folder> <out data folder>\n%s", Usage());
        return 2;
    }
    auto result = BuildAssetBundles(args[0], args[1], DeploySettings::Current()->KeyFingerprint());
    if (!result.ok) {
        std::fprintf(stderr, "quendra-pack bundles: %s\n", result.error.c_str());
        return 1;
    }
    for (const auto& b : result.written) std::printf("quendra-pack: Resources/%s\n", b.c_str());
    std::printf("quendra-pack: %zu bundles, assetBundle.txt written\n", result.written.size());
    return 0;
}

}  // namespace quendra::pack
