// The start-up scene, the main menu and the pause menu, played through the engine.
#include <gtest/gtest.h>

#include "game/flow/GamePauseHandler.h"
#include "game/flow/MainMenuScript.h"
#include "game/waves/ZombieWaveManager.h"
#include "platform/ads.h"
#include "platform/application.h"
#include "platform/ui.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// One frame at 60 a second. The timing checks allow two of these, about 0.033 s, because an event
// can only land on a frame boundary.
constexpr double kFrame = 1.0 / 60.0;

/// An ads presenter for one test: the advert stays open until the test says otherwise.
struct AdLeftOpen {
    AdLeftOpen() {
        // The second argument is dropped without being called, so the game never hears that the
        // advert has ended.
        Advertisements::Instance()->setPresenter([this](const HouseAdvert&, std::function<void()>) { ++shown; });
    }
    // The presenter captures this object and is held by a shared instance that outlives the test,
    // so it must be cleared here or a later advert would call into a destroyed object.
    ~AdLeftOpen() { Advertisements::Instance()->setPresenter({}); }
    int shown = 0;
};

/// Collects the addresses handed to the system for one test.
struct OpenedAddresses {
    OpenedAddresses() {
        Application::setOpener([this](const std::string& url) { urls.push_back(url); });
    }
    // The opener points at this object too, so it has to go before the list does.
    ~OpenedAddresses() { Application::setOpener({}); }
    std::vector<std::string> urls;
};

// Returns 1 or 0 rather than a count, since the search stops at the first match: a result of 1
// means the scene was loaded at least once. The real time of that first load goes into real, which
// stays untouched if there was none.
int sceneLoadedAt(const SceneFixture& f, int index, double* real = nullptr) {
    for (const Value& r : recordsWith(f, "scene", "event", "loaded"))
        if (r.find("index")->asNumber() == index) {
            if (real) *real = r.find("real")->asNumber();
            return 1;
        }
    return 0;
}

}  // namespace

TEST(StartUp, StartsTheServicesInOneFrameAndOpensTheMenuFiveSecondsLater) {
    SceneFixture f;
    AdLeftOpen ads;  // what the services do makes no difference
    ASSERT_TRUE(f.loadScene(0)) << f.lastError();
    // 4.9 s and then 0.2 s more put the two checks on either side of the five-second mark.
    f.simulate(4.9);
    EXPECT_EQ(sceneLoadedAt(f, 1), 0);
    f.simulate(0.2);
    double menuAt = 0;
    ASSERT_EQ(sceneLoadedAt(f, 1, &menuAt), 1);
    EXPECT_NEAR(menuAt, 5.0, 2 * kFrame);
    EXPECT_EQ(f.world().activeScene().name(), "MainMenu");

    // Log line, analytics, then ads, all in the first frame (of the start-up scene).
    std::vector<std::string> order;
    // Negative until the first matching record sets it; later records must carry the same frame
    // number.
    int64_t frame = -1;
    for (const Value& r : f.records()) {
        std::string kind = r.find("kind")->asString();
        // Stop at the menu's load, so that whatever the menu records itself cannot get into the
        // start-up order.
        if (kind == "scene" && r.find("event")->asString() == "loaded" && r.find("index")->asNumber() == 1) break;
        if (kind != "log" && kind != "analytics" && kind != "ads") continue;
        order.push_back(kind);
        if (frame < 0) frame = static_cast<int64_t>(r.find("frame")->asNumber());
        EXPECT_EQ(r.find("frame")->asNumber(), frame);
    }
    // The whole list is compared, so a repeated or additional record of these kinds fails as well
    // as a wrong order.
    EXPECT_EQ(order, (std::vector<std::string>{"log", "analytics", "ads"}));
    EXPECT_EQ(recordsWith(f, "ads", "call", "Initialize").size(), 1u);
    EXPECT_EQ(ads.shown, 0);
}

TEST(MainMenu, StartShowsThePanelAsksForAnAdAndLoadsThePlaySceneThreeSecondsLater) {
    SceneFixture f;
    AdLeftOpen ads;  // never closed: the play scene loads anyway
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();
    f.simulate(1);
    click(f, "/Canvas/StartButton");
    f.frames(1);
    auto ad = recordsWith(f, "ads", "call", "ShowInterstitial");
    ASSERT_EQ(ad.size(), 1u);
    // The frame of the advert request is the reference for the panel and the log line below.
    double frame = ad[0].find("frame")->asNumber();  // panel, log line and request together
    auto shown = recordsWith(f, "active", "object", "/Canvas/LoadingPanel");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].find("frame")->asNumber(), frame);
    auto logged = recordsWith(f, "log", "text", "Calling ads from main menu");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].find("frame")->asNumber(), frame);
    EXPECT_EQ(ads.shown, 1);

    // Read after the click and one further frame, so it is slightly later than the press; the
    // tolerance below takes up the difference.
    double pressedAt = f.world().time().unscaledTime;
    // 2.9 s is just short of the three-second wait and the next 0.2 s carries it past, to 3.1 s.
    f.simulate(2.9);
    EXPECT_EQ(f.records("scene").size(), 1u);  // only the menu's own load
    EXPECT_TRUE(f.find("/Canvas/LoadingPanel")->activeSelf());
    f.simulate(0.2);
    auto requested = recordsWith(f, "scene", "event", "requested");
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].find("index")->asNumber(), 2);
    EXPECT_TRUE(requested[0].find("background")->asBool());
    EXPECT_NEAR(requested[0].find("real")->asNumber(), pressedAt + 3.0, 2 * kFrame);
    double playAt = 0;
    ASSERT_EQ(sceneLoadedAt(f, 2, &playAt), 1);
    // Strictly later, because the request starts a background load and the switch is a separate,
    // later event.
    EXPECT_GT(playAt, requested[0].find("real")->asNumber());  // the menu stays until the switch
}

TEST(MainMenu, RateAndMoreGamesHandTheStoreAddressesToTheSystem) {
    SceneFixture f;
    OpenedAddresses opened;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();
    f.frames(1);
    click(f, "/Canvas/RateButton");
    click(f, "/Canvas/MoreGamesButton");
    f.simulate(1);
    auto* menu = f.find("/MainMenu")->GetComponent<MainMenuScript>();
    // Compared with the component's own fields, so other addresses in the scene do not break the
    // test; the order is that of the two clicks.
    EXPECT_EQ(opened.urls, (std::vector<std::string>{menu->RateURL, menu->MoreGamesURL}));
    EXPECT_EQ(f.records("url").size(), 2u);
    EXPECT_EQ(f.records("scene").size(), 1u);  // the game goes on in the menu
}

TEST(MainMenu, QuitEndsTheGame) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();
    f.frames(1);
    click(f, "/Canvas/QuitButton");
    EXPECT_TRUE(f.world().quitRequested());
    EXPECT_TRUE(f.logged("Quit requested"));
}

TEST(MainMenu, KeysAndAPadMoveAVisibleFocusAndPressTheFocusedButton) {
    SceneFixture f;
    OpenedAddresses opened;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();
    f.frames(1);
    auto* group = f.find("/Canvas")->GetComponent<FocusGroup>();
    // Gives "none" when nothing has the focus, so a lost focus shows up as a failed comparison
    // instead of a null dereference.
    auto focused = [&] { return group->focused() ? group->focused()->gameObject()->path() : std::string("none"); };
    auto face = [&](const char* path) { return f.find(path)->GetComponent<Image>()->color; };
    // Taken from a button that does not have the focus yet, so this is the unhighlighted colour
    // the others are compared with.
    const Color normal = face("/Canvas/RateButton");
    EXPECT_EQ(focused(), "/Canvas/StartButton");
    EXPECT_TRUE(face("/Canvas/StartButton") == group->highlightColor) << "the focus shows";

    tap(f, "DownArrow");
    EXPECT_EQ(focused(), "/Canvas/SettingsButton");
    EXPECT_TRUE(face("/Canvas/StartButton") == normal) << "and leaves with the focus";
    EXPECT_TRUE(face("/Canvas/SettingsButton") == group->highlightColor);
    tap(f, "Tab");
    EXPECT_EQ(focused(), "/Canvas/RateButton");
    // Shift has to be down across the whole tap for Tab to go backwards, from Rate to Settings.
    hold(f, "LeftShift", true);
    tap(f, "Tab");
    hold(f, "LeftShift", false);
    EXPECT_EQ(focused(), "/Canvas/SettingsButton");
    // The first tap goes from Settings to Start, the second past the top of the list.
    tap(f, "UpArrow");
    tap(f, "UpArrow");
    EXPECT_EQ(focused(), f.find("/Canvas")->GetComponentsInChildren<Button>().back()->gameObject()->path())
        << "wraps round to the last";

    // A pad's stick steps once a push, however long it is held.
    f.world().input().axes["Vertical"] = -1;
    // From the last button one step down wraps to Start. If the held stick repeated, ten frames
    // would carry the focus further.
    f.frames(10);
    EXPECT_EQ(focused(), "/Canvas/StartButton");
    // A frame with the stick at rest ends the push; without it the next -1 would count as the same
    // one.
    f.world().input().axes["Vertical"] = 0;
    f.frames(1);
    f.world().input().axes["Vertical"] = -1;
    f.frames(1);
    f.world().input().axes["Vertical"] = 0;
    EXPECT_EQ(focused(), "/Canvas/SettingsButton");
    tap(f, "DownArrow");
    EXPECT_EQ(focused(), "/Canvas/RateButton");

    // The focus is on Rate, where each press opens one address: four kinds of press, four
    // addresses.
    for (const char* press : {"Return", "KeypadEnter", "Space", "Submit"}) tap(f, press);
    EXPECT_EQ(opened.urls.size(), 4u) << "each press works the focused button once";
}

TEST(MainMenu, SetsThePointerImageCentredOnItsWidth) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();
    // No frame is run after the load, so the pointer must already be set when loadScene returns.
    const CursorImage& cursor = Cursor::current();
    EXPECT_EQ(cursor.texture.name, "crosshair");
    EXPECT_EQ(cursor.hotspot, Vector2(16, 16));
    EXPECT_EQ(cursor.mode, CursorMode::Auto);
}

// Starts each test one simulated second into the play scene. A failed load is a fatal failure in
// SetUp, so the test body is then not run. The pause pointer belongs to the loaded scene and must
// not be used once another scene has replaced it.
class PauseMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.loadScene(2)) << f.lastError();
        f.simulate(1);
        pause = f.find("/PauseHandler")->GetComponent<GamePauseHandler>();
    }
    bool shown(const char* path) { return f.find(path)->activeSelf(); }
    SceneFixture f;
    GamePauseHandler* pause = nullptr;
};

TEST_F(PauseMenu, PauseAndResumeSwapThePanelAndTheButton) {
    pause->ShowPauseMenu();  // the handler alone (the scene's button also stops time)
    EXPECT_TRUE(pause->GamePaused);
    EXPECT_TRUE(shown("/Canvas/PausePanel"));
    EXPECT_FALSE(shown("/Canvas/PauseButton"));
    EXPECT_EQ(Time::timeScale(), 1.0f);  // the panel alone does not stop the game

    // With the scale still at 1, the check after the click would pass even if resuming never
    // touched it.
    Time::setTimeScale(0);  // something else stopped the game meanwhile
    click(f, "/Canvas/PausePanel/ResumeButton");
    EXPECT_FALSE(pause->GamePaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(shown("/Canvas/PauseButton"));
    EXPECT_FALSE(shown("/Canvas/PausePanel"));
}

TEST_F(PauseMenu, QuitEndsTheGameWithoutAnAdvert) {
    // The quit button sits in the pause panel, so the panel has to be opened first.
    click(f, "/Canvas/PauseButton");
    click(f, "/Canvas/PausePanel/QuitButton");
    EXPECT_TRUE(f.world().quitRequested());
    EXPECT_TRUE(f.logged("Quit requested"));
    EXPECT_EQ(recordsWith(f, "ads", "call", "ShowInterstitial").size(), 0u);
}

TEST_F(PauseMenu, KeysAndAPadWorkThePauseMenuAndTheGameOverPanel) {
    // Each panel has a focus group of its own, so the focus is asked for by panel.
    auto focusedIn = [&](const char* panel) {
        Button* b = f.find(panel)->GetComponent<FocusGroup>()->focused();
        return b ? b->gameObject()->name() : std::string("none");
    };
    tap(f, "Escape");
    ASSERT_TRUE(pause->GamePaused) << "a short tap pauses";
    EXPECT_EQ(focusedIn("/Canvas/PausePanel"), "ResumeButton");
    tap(f, "DownArrow");
    EXPECT_EQ(focusedIn("/Canvas/PausePanel"), "SettingsButton");
    tap(f, "Cancel");  // a pad's B backs out
    EXPECT_FALSE(pause->GamePaused);
    EXPECT_FALSE(shown("/Canvas/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(f.records("scene").size(), 1u) << "B resumed, it did not leave";

    f.find("/GameManager")->GetComponent<ZombieWaveManager>()->Gameover();
    f.simulate(2.1);
    ASSERT_TRUE(shown("/Canvas/GameOverPanel"));
    EXPECT_EQ(focusedIn("/Canvas/GameOverPanel"), "RestartButton");
    // Game over leaves the time scale at 0, so this press also shows that the keys work while game
    // time stands still.
    tap(f, "Space");
    f.frames(1);
    auto requested = recordsWith(f, "scene", "event", "requested");
    ASSERT_EQ(requested.size(), 1u);
    // Scene 2 is the one SetUp loaded, so a request for it is a restart.
    EXPECT_EQ(requested[0].find("index")->asNumber(), 2) << "restarted";
}

TEST_F(PauseMenu, LosingTheWindowsFocusPausesThroughThePauseButtonOnce) {
    auto* focus = f.find("/PauseHandler")->GetComponent<ApplicationFocus>();
    focus->FocusLost();
    EXPECT_TRUE(pause->GamePaused);
    EXPECT_TRUE(shown("/Canvas/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the countdown stands still";
    const double frozen = f.world().time().time;
    focus->FocusLost();  // again while paused: the hidden pause button does nothing
    f.simulate(1);
    EXPECT_TRUE(shown("/Canvas/PausePanel"));
    // Exact equality is right here: at a scale of 0 the simulated second adds nothing to game
    // time.
    EXPECT_EQ(f.world().time().time, frozen);
    // One resume is enough after two losses of focus, so the pauses do not stack up.
    click(f, "/Canvas/PausePanel/ResumeButton");
    EXPECT_FALSE(pause->GamePaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseMenu, BackToTheMenuDuringPlayShowsOneAdvert) {
    click(f, "/Canvas/PauseButton");
    click(f, "/Canvas/PausePanel/MenuButton");
    f.frames(1);
    EXPECT_EQ(recordsWith(f, "ads", "call", "ShowInterstitial").size(), 1u);
    EXPECT_TRUE(f.logged("Showing ads and loading MainMenu"));
    EXPECT_EQ(sceneLoadedAt(f, 1), 1);
}

TEST_F(PauseMenu, BackToTheMenuAfterDeathSkipsTheAdvertAndRunsTimeAgain) {
    f.find("/GameManager")->GetComponent<ZombieWaveManager>()->Gameover();
    f.simulate(2.1);  // the game-over panel and its advert
    // This advert comes from the death itself and is the baseline: the count must still be 1 after
    // the return to the menu.
    ASSERT_EQ(recordsWith(f, "ads", "call", "ShowInterstitial").size(), 1u);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    click(f, "/Canvas/PauseButton");
    click(f, "/Canvas/PausePanel/MenuButton");
    // Checked before the frame below is run, so the scale is restored by the button and not by the
    // menu scene.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    f.frames(1);
    EXPECT_EQ(recordsWith(f, "ads", "call", "ShowInterstitial").size(), 1u);
    EXPECT_TRUE(f.logged("Skipping ads the player have just seen an ad on playerDeath event"));
    EXPECT_FALSE(f.logged("Showing ads and loading MainMenu"));
    double menuAt = 0;
    ASSERT_EQ(sceneLoadedAt(f, 1, &menuAt), 1);
    // Each record of this kind matches the filter, so back() is the latest change of scale, the
    // return to 1. It may share its moment with the menu's load but not come after it, or the menu
    // would start with time stopped.
    double scaleAt = recordsWith(f, "timescale", "kind", "timescale").back().find("real")->asNumber();
    EXPECT_LE(scaleAt, menuAt);
}
