// Mouse clicks on UI buttons: pressed and released over the same button runs it, once.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/application.h"
#include "platform/window/ui_renderer.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {
SDL_Event mouse(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    return e;
}
}  // namespace

TEST(Clicks, APressAndReleaseOverAButtonRunsItAndADragAwayDoesNot) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();  // the main menu
    f.frames(1);
    UiRenderer ui;
    Vector2 start{640, 360 + 80}, rate{640, 360 - 120}, nowhere{40, 40};

    ui.handle(mouse(true), start);
    ui.handle(mouse(false), rate);  // let go over another button
    ui.deliverClicks();
    ui.handle(mouse(true), nowhere);
    ui.handle(mouse(false), start);  // pressed outside every button
    ui.deliverClicks();
    EXPECT_FALSE(f.logged("Calling ads from main menu"));
    EXPECT_TRUE(f.records("url").empty());

    ui.handle(mouse(true), rate);
    ui.handle(mouse(false), rate);
    ui.deliverClicks();
    ui.deliverClicks();  // delivered once
    EXPECT_EQ(f.records("url").size(), 1u) << "the rate button opened its address once";

    ui.handle(mouse(true), start);
    ui.handle(mouse(false), start);
    ui.deliverClicks();
    EXPECT_TRUE(f.logged("Calling ads from main menu"));
}

TEST(Clicks, TheSettingsPanelOpensOverTheMenuAndItsRowsTakeClicks) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();  // the main menu
    f.frames(1);
    UiRenderer ui;
    auto clickAt = [&](Vector2 at) {
        ui.handle(mouse(true), at);
        ui.handle(mouse(false), at);
        ui.deliverClicks();
        f.frames(1);
    };
    const Vector2 settings{640, 360 - 20}, shadowsRow{640, 360 - 180}, back{640, 360 - 290};
    clickAt(settings);
    ASSERT_TRUE(f.find("/Canvas/SettingsPanel")->activeSelf());
    clickAt(shadowsRow);
    EXPECT_FALSE(Application::settings().shadows);
    clickAt({640, 360 + 80});  // where START lies under the panel: the panel takes the click
    EXPECT_FALSE(f.logged("Calling ads from main menu"));
    clickAt(back);
    EXPECT_FALSE(f.find("/Canvas/SettingsPanel")->activeSelf());
    EXPECT_FALSE(Application::settings().shadows) << "closing keeps what was set";
}
