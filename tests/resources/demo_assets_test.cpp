/*
 * Runs the demo's asset script into a temporary source folder, packs the result and loads the main
 * scene's resident bundles through a real resource manager. It then asks that manager for
 * characters, digits, a panel and sounds, so a source the script leaves out appears as a failed
 * lookup.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "engine/ui/ui_components.h"
#include "resources/resource_fixture.h"

namespace quendra::test {
namespace {

// The demo's sources, made ready by the script users run and packed by the packer code.
class DemoAssetsTest : public ResourceTest {};

TEST_F(DemoAssetsTest, DemoPacksAndItsResidentBundlesCharacterAndSoundsLoad) {
    const std::string cmd = std::string(QUENDRA_SOURCE_DIR) + "/scripts/make-demo-assets.sh '" + src.str() + "' >/dev/null";
    // The single quotes keep a path with spaces as one argument.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Pack();
    RegisterUIComponents();  // the panels' templates are made of the toolkit's widgets
    AutoResourceManager* mgr = Manager();
    LogCapture log;
    int finished = 0;
    mgr->LoadMainSceneCoroutine({}, [&] { ++finished; });
    Frames(12);
    EXPECT_EQ(finished, 1);
    for (const char* n : AutoResourceConst::MianWriteRes) {
        ASSERT_TRUE(AutoResourcePool::MemoryResideRes().contains(n)) << n;
        // The assertion above ends the test first, so at() is not reached with a missing key.
        EXPECT_FALSE(AutoResourcePool::MemoryResideRes().at(n)->m_AllObj.empty()) << n;
    }
    EXPECT_TRUE(mgr->GetSpine("Hero_Ayla"));
    for (const char* unit : {"Battle_Knight", "Battle_Slime"}) EXPECT_TRUE(mgr->GetSpine(unit)) << unit;
    for (const char* digit : {"0", "9", "-"}) {
        EXPECT_TRUE(mgr->GetMapRes("attnum", digit)) << "damage digit " << digit;
        EXPECT_TRUE(mgr->GetMapRes("addNum", digit)) << "heal digit " << digit;
    }
    EXPECT_TRUE(mgr->GetUIPrefab("Bag")) << "the panel the demo opens";
    EXPECT_TRUE(mgr->GetAudio("Audio_ui", "ui_dan", false));
    EXPECT_NEAR(mgr->GetAudio("audio_bgm", "bgm_main", true)->length(), 2.0f, 1e-3);
    // The capture began before the load, so errors from the load and from these lookups both
    // count.
    EXPECT_FALSE(log.ContainsPart("is error"));
}

}  // namespace
}  // namespace quendra::test
