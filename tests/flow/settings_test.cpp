// The settings panel of the main menu and the pause menus: its rows step the run's settings by
// keys, pad and mouse, it backs out to the menu it came from, and the camera follows the new
// values. Nothing outlives the run.
#include <gtest/gtest.h>

#include "game/flow/GamePauseHandler.h"
#include "platform/application.h"
#include "platform/kit/camera_controller.h"
#include "platform/ui.h"
#include "support/sim_run.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// Gives the name of the button that holds the focus inside one group, not in the whole interface.
// The object at `group` must exist and carry a FocusGroup, while a group with nothing focused
// gives "none", so a failed comparison prints a readable word.
std::string focusedIn(SceneFixture& f, const char* group) {
    Button* b = f.find(group)->GetComponent<FocusGroup>()->focused();
    return b ? b->gameObject()->name() : std::string("none");
}

// `row` is the full path of a settings row. Its caption is a child called Label, so the text is
// read from there and not from the row itself.
std::string labelOf(SceneFixture& f, const std::string& row) {
    return f.find(row + "/Label")->GetComponent<Text>()->text;
}

}  // namespace

TEST(Settings, MainMenuPanelStepsTheRunsSettingsByKeysAndClicks) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();
    f.frames(1);
    // A default-constructed value is the yardstick, so the comparison holds whatever the defaults
    // are. The labels and steps further down do spell out numbers and must change with them.
    const RunSettings defaults;
    EXPECT_EQ(Application::settings().mouseSensitivity, defaults.mouseSensitivity)
        << "every run starts at the defaults";
    EXPECT_TRUE(Application::settings().shadows);

    click(f, "/Canvas/SettingsButton");
    f.frames(1);
    ASSERT_TRUE(f.find("/Canvas/SettingsPanel")->activeSelf());
    // Opening the panel by mouse still puts the keyboard focus on the first row. The Return below
    // relies on it, since no arrow key is pressed before.
    EXPECT_EQ(focusedIn(f, "/Canvas/SettingsPanel"), "Sensitivity");
    EXPECT_EQ(labelOf(f, "/Canvas/SettingsPanel/Sensitivity"), "MOUSE SENSITIVITY 1.00x");

    tap(f, "Return");  // the focused row steps
    EXPECT_EQ(Application::settings().mouseSensitivity, 1.5f);
    EXPECT_EQ(labelOf(f, "/Canvas/SettingsPanel/Sensitivity"), "MOUSE SENSITIVITY 1.50x");
    // Two steps down from Sensitivity must land on Volume, so the order of the rows is part of
    // what is checked here.
    tap(f, "DownArrow");
    tap(f, "DownArrow");
    EXPECT_EQ(focusedIn(f, "/Canvas/SettingsPanel"), "Volume");
    tap(f, "Submit");  // a pad's A; volume wraps from full to silent
    EXPECT_EQ(Application::settings().masterVolume, 0.0f);
    EXPECT_EQ(labelOf(f, "/Canvas/SettingsPanel/Volume"), "VOLUME 0%");

    // The mouse: resolution steps 100 % -> 50 % -> 75 % -> 100 %, the toggles flip.
    const std::pair<const char*, const char*> clicks[] = {
        {"Resolution", "RESOLUTION 50%"}, {"Resolution", "RESOLUTION 75%"}, {"Resolution", "RESOLUTION 100%"},
        {"Shadows", "SHADOWS OFF"},       {"Fullscreen", "FULLSCREEN ON"},  {"InvertY", "INVERT Y ON"},
    };
    // The clicks build on each other: each label is the state left by the one before, so the three
    // Resolution entries must stay in this order. They end where they began, which is why the
    // scale is 1 again below, while each toggle is clicked once and ends opposite to its default.
    for (auto [row, label] : clicks) {
        const std::string path = std::string("/Canvas/SettingsPanel/") + row;
        click(f, path);
        EXPECT_EQ(labelOf(f, path), label);
    }
    const RunSettings& s = Application::settings();
    EXPECT_EQ(s.resolutionScale, 1.0f);
    EXPECT_FALSE(s.shadows);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.invertY);

    tap(f, "Cancel");  // B (Escape) backs out to the menu
    EXPECT_FALSE(f.find("/Canvas/SettingsPanel")->activeSelf());
    // Hiding the panel is not enough: the canvas's own group must be on top again, or the next key
    // would not reach the main menu's buttons.
    EXPECT_EQ(UiSystem::current().topFocusGroup(), f.find("/Canvas")->GetComponent<FocusGroup>());
    EXPECT_EQ(f.world().activeScene().name(), "MainMenu") << "backing out leaves no scene";
}

TEST(Settings, PausePanelOpensSettingsInItsPlaceAndTheCameraTurnsByThem) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(2)) << f.lastError();
    f.simulate(1);
    auto* camera = f.find("/CameraRig")->GetComponent<QorCameraController>();
    auto* pause = f.find("/PauseHandler")->GetComponent<GamePauseHandler>();
    tap(f, "Escape");
    ASSERT_TRUE(pause->GamePaused);
    click(f, "/Canvas/PausePanel/SettingsButton");
    f.frames(1);
    EXPECT_FALSE(f.find("/Canvas/PausePanel")->activeSelf()) << "the pause menu makes way";
    EXPECT_TRUE(f.find("/Canvas/SettingsPanel")->activeSelf());
    // Two clicks take the sensitivity from 1.0 over 1.5 to 2.0, and a single one turns the
    // inversion on. The camera check at the end uses both.
    click(f, "/Canvas/SettingsPanel/Sensitivity");
    click(f, "/Canvas/SettingsPanel/Sensitivity");
    click(f, "/Canvas/SettingsPanel/InvertY");
    EXPECT_EQ(Application::settings().mouseSensitivity, 2.0f);

    // Each Escape may close one layer only. If this tap also reached the pause handler, the game
    // would resume here, and the flag and the time scale below would show it.
    tap(f, "Escape");  // back to the pause menu, still paused
    EXPECT_FALSE(f.find("/Canvas/SettingsPanel")->activeSelf());
    EXPECT_TRUE(f.find("/Canvas/PausePanel")->activeSelf());
    EXPECT_TRUE(pause->GamePaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    tap(f, "Escape");
    ASSERT_FALSE(pause->GamePaused);
    // Frames run after the resume and before the angles are read, so the baseline belongs to the
    // running game and the difference below comes from the mouse alone.
    f.frames(2);

    // One frame of mouse motion: twice the scene's sensitivity, the vertical sense flipped.
    const float yaw = camera->rotytarget, pitch = camera->rotxtarget;
    // An axis keeps its value until it is set again. Both go back to 0 after one frame so that the
    // motion counts once.
    f.world().input().axes["Mouse X"] = 1;
    f.world().input().axes["Mouse Y"] = 1;
    f.frames(1);
    f.world().input().axes["Mouse X"] = 0;
    f.world().input().axes["Mouse Y"] = 0;
    // With the axis at 1 and the setting at 2.0, the target moves by 1 × 2 × the scene's own
    // MouseSensibility. The pitch has the same size, and its positive sign is what the inversion
    // brings about.
    EXPECT_NEAR(camera->rotytarget - yaw, 2 * camera->MouseSensibility, 1e-3);
    EXPECT_NEAR(camera->rotxtarget - pitch, 2 * camera->MouseSensibility, 1e-3) << "up looks down when inverted";
}

using SettingsSim = SimTest;

TEST_F(SettingsSim, AScriptChangesSettingsThroughTheKitModesPauseMenuAndTheDumpShowsThem) {
    std::string input = file("settings.json", R"([
      {"t": 1.0, "click": "/Play/KitCanvas/PauseButton"},
      {"t": 1.1, "click": "/Play/KitCanvas/PausePanel/SettingsButton"},
      {"t": 1.2, "click": "/Play/KitCanvas/SettingsPanel/Shadows"},
      {"t": 1.3, "click": "/Play/KitCanvas/SettingsPanel/Resolution"},
      {"t": 1.4, "click": "/Play/KitCanvas/SettingsPanel/BackButton"}
    ])");
    SimRun r =
        sim({"--scene", "LegacyMode", "--seconds", "1.6", "--input", input, "--dump-at", "0,1.5", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 2u);
    const Value* before = dumps[0].find("settings");
    const Value* after = dumps[1].find("settings");
    // A key that is missing gives a null pointer, so both are checked before they are followed.
    ASSERT_TRUE(before && after);
    EXPECT_TRUE(before->find("shadows")->asBool());
    EXPECT_EQ(before->find("resolutionScale")->asNumber(), 1);
    EXPECT_FALSE(after->find("shadows")->asBool());
    // One click from 100 % gives 50 %, the same first step as in the main menu's panel.
    EXPECT_EQ(after->find("resolutionScale")->asNumber(), 0.5);
    EXPECT_EQ(after->find("mouseSensitivity")->asNumber(), 1) << "untouched values keep their defaults";
    // The exit code is not taken as proof of a quiet run: every log record is looked at, and an
    // error prints its own text.
    for (const Value& log : r.records("log"))
        EXPECT_NE(log.find("level")->asString(), "error") << log.find("text")->asString();
}
