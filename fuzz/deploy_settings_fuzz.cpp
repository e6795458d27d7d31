// Deployment settings from arbitrary text: either settings or a reason, and settings that parse
// can be checked and fingerprinted.
#include "framework/deploy_settings.h"
#include "fuzz/targets.h"

int quendra::fuzz::FuzzDeploySettings(const std::uint8_t* data, std::size_t size) {
    const auto read = DeploySettings::Parse(Text(data, size));
    if (!read) {
        Check(!read.error.empty());
        return 0;
    }
    (void)read.settings->Problem();
    (void)read.settings->KeyFingerprint();
    return 0;
}
