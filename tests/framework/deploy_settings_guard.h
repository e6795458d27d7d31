// Installs deployment settings for one test and puts the previous ones back.
#pragma once

#include "framework/deploy_settings.h"

#include <gtest/gtest.h>

namespace quendra::test {

class DeploySettingsGuard {
public:
    explicit DeploySettingsGuard(DeploySettings settings) : previous_(*DeploySettings::Current()) {
        EXPECT_TRUE(DeploySettings::SetCurrent(std::move(settings)));
    }
    ~DeploySettingsGuard() { EXPECT_TRUE(DeploySettings::SetCurrent(previous_)); }
    DeploySettingsGuard(const DeploySettingsGuard&) = delete;
    DeploySettingsGuard& operator=(const DeploySettingsGuard&) = delete;

private:
    DeploySettings previous_;
};

}  // namespace quendra::test
