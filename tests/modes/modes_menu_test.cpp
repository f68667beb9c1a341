// The main menu's modes list: each button takes the start road (loading panel, interstitial,
// 3 s, background load) into its own scene; a name the scene table lacks is one error.
#include <gtest/gtest.h>

#include "game/flow/ModeLauncher.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

TEST(ModesList, EachButtonStartsItsSceneTheWayStartDoes) {
    for (const char* mode : {"UpgradedMode", "LegacyMode", "LevelMode"}) {
        SCOPED_TRACE(mode);
        SceneFixture f;
        ASSERT_TRUE(f.loadScene(1)) << f.lastError();
        click(f, std::string("/Canvas/ModesList/") + mode + "Button");
        EXPECT_TRUE(f.find("/Canvas/LoadingPanel")->activeSelf());
        EXPECT_TRUE(f.logged("Calling ads from main menu"));
        EXPECT_EQ(f.records("ads").size(), 1u);
        f.simulate(3.1);
        auto requested = recordsWith(f, "scene", "event", "requested");
        ASSERT_EQ(requested.size(), 1u);
        EXPECT_EQ(requested[0].find("name")->asString(), mode);
        EXPECT_TRUE(requested[0].find("background")->asBool());
        EXPECT_NEAR(requested[0].find("real")->asNumber(), 3.0, 1.5 / 60);
    }
}

TEST(ModesList, AnUnknownSceneIsOneErrorAndNoLoad) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();
    auto* launcher = f.find("/Canvas/ModesList/LevelModeButton")->GetComponent<ModeLauncher>();
    launcher->SceneName = "NoSuchMode";
    click(f, "/Canvas/ModesList/LevelModeButton");
    f.simulate(4);
    auto errors = f.logs(LogLevel::Error);  // besides the cross-promotion list, offline here
    EXPECT_EQ(
        std::count(errors.begin(), errors.end(),
                   "ModeLauncher on /Canvas/ModesList/LevelModeButton: no scene named 'NoSuchMode' in the scene table"),
        1);
    EXPECT_TRUE(recordsWith(f, "scene", "event", "requested").empty());
    EXPECT_FALSE(f.find("/Canvas/LoadingPanel")->activeSelf());
}
