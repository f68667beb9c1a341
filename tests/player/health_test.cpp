// The player's health played through the engine: the number in the corner, death and the
// black-out that returns to the start-up scene, and the hurt-direction markers.
#include <gtest/gtest.h>

#include "game/player/SimplePlayerHealth.h"
#include "platform/audio.h"
#include "platform/hurt_hud.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "player/recorders.h"
#include "support/scene_fixture.h"

namespace horde::test {
namespace {

constexpr double kFps = 60;

// Builds a player at the origin, facing +z, with one object to its right and one behind as sources
// of damage. The flags drop only the references held by the health component; the HUD and the
// marker template stay in the scene. The template is inactive, so an active marker must be a copy.
std::string playerScene(bool withCanvas = true, bool withPrefab = true) {
    std::string health = R"({"type": "SimplePlayerHealth")";
    if (withCanvas) health += R"(, "canvas": "/HUD")";
    if (withPrefab) health += R"(, "hurtPrefab": "/HurtMarker")";
    health += "}";
    return R"({"objects": [
      {"name": "Player", "tag": "Player", "components": [)" +
           health + R"(, {"type": "MessageRecorder"}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -5], "components": [{"type": "Camera"}]},
      {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
      {"name": "HurtMarker", "active": false,
       "components": [{"type": "RectTransform", "sizeDelta": [64, 64]}, {"type": "Image", "color": [1, 0, 0, 0.8]}]},
      {"name": "Right", "position": [10, 0, 0]},
      {"name": "Behind", "position": [0, 0, -10]}
    ]})";
}

class PlayerHealthTest : public ::testing::Test {
protected:
    SceneFixture f;
    void load(const std::string& json = playerScene()) { ASSERT_TRUE(f.loadSceneText(json)) << f.lastError(); }
    GameObject& player() { return *f.find("/Player"); }
    SimplePlayerHealth& health() { return *player().GetComponent<SimplePlayerHealth>(); }
    // The scene text lists no HurtHUD, so the component has to be added at run time before this is
    // used.
    HurtHUD& hurt() { return *player().GetComponent<HurtHUD>(); }
    std::vector<float>& deaths() { return player().GetComponent<MessageRecorder>()->deaths; }
    // Sends damage as a message, the way a shot would arrive, not by a direct call. The origin is
    // a scene path; without one the damage has no source to point at.
    void hit(float damage, const char* origin = nullptr) {
        player().SendMessage("HitCallback", HealthManager::DamageInfo(Vector3(), Vector3::forward(), damage, nullptr,
                                                                      origin ? f.find(origin) : nullptr));
    }
    /// The labels of the last frame's GUI pass.
    std::vector<GuiLabel> labels() { return UiSystem::current().labels(); }
};

TEST_F(PlayerHealthTest, TheCornerShowsTheHealthInPlainNumbersUntilItIsGone) {
    struct Case {
        std::vector<float> damages;
        const char* shown;  // nullptr: no label, the player is dead
    };
    // Whole numbers show no decimals and fractions keep theirs: 100 - 27.5 gives "72.5". Damage
    // that adds up to exactly 100 kills just as 150 does, so zero already counts as dead.
    for (const Case& c : {Case{{}, "100"}, Case{{30}, "70"}, Case{{27.5f}, "72.5"}, Case{{99.5f}, "0.5"},
                          Case{{60, 40}, nullptr}, Case{{150}, nullptr}}) {
        // A fresh scene for each case, so damage does not carry over from the one before.
        SceneFixture local;
        ASSERT_TRUE(local.loadSceneText(playerScene())) << local.lastError();
        GameObject* p = local.find("/Player");
        for (float d : c.damages)
            p->SendMessage("HitCallback",
                           HealthManager::DamageInfo(Vector3(), Vector3::forward(), d, nullptr, nullptr));
        local.frames(1, kFps);
        auto shown = UiSystem::current().labels();
        auto* h = p->GetComponent<SimplePlayerHealth>();
        if (!c.shown) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(h->dead) << "health " << h->health;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.shown;
        EXPECT_EQ(shown[0].text, c.shown);
        EXPECT_EQ(shown[0].rect, Rect(0, 720 - 60, 30, 30));
        EXPECT_EQ(shown[0].fontSize, 50);
        EXPECT_EQ(shown[0].color, Color::white());
        EXPECT_FALSE(h->dead);
    }
}

TEST_F(PlayerHealthTest, SeveralGuiPassesInTheFrameOfDeathDieOnce) {
    load();
    hit(100);
    // Calls the pass by hand, with no frame in between, as an engine may run it several times in
    // one frame. The dead flag has to be set by the first pass, or PlayerDead would be sent three
    // times.
    for (int i = 0; i < 3; ++i) health().OnGUI();
    EXPECT_EQ(deaths().size(), 1u);
    f.frames(2, kFps);
    hit(10);  // damage after death lowers the health and does nothing else
    // About a second in all since death, short of the 1.5 s at which the scene changes, so the
    // player and its recorder can still be looked up.
    f.simulate(1.0, kFps);
    EXPECT_EQ(deaths().size(), 1u);
    EXPECT_EQ(health().health, -10.0f);
    EXPECT_TRUE(health().dead);
}

TEST_F(PlayerHealthTest, DeathBlacksOutAtHalfASecondAndLoadsTheStartUpSceneAtOneAndAHalf) {
    // The pause is static state that outlives scenes, so loading the player has to clear it, or a
    // new game would start silent.
    AudioListener::setPause(true);  // left over from an earlier death
    load();
    EXPECT_FALSE(AudioListener::pause());
    f.frames(1, kFps);
    hit(100);
    f.frames(1, kFps);
    ASSERT_EQ(deaths().size(), 1u);
    // Copied out now, because the recorder goes away with its scene further down.
    const double died = deaths()[0];
    EXPECT_NEAR(died, f.world().time().time, 1e-6);  // "PlayerDead" in the frame of death

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // Runs 29 frames after the one of death; the single frame that follows is the 30th and lands
    // on 0.5 s, which pins the black-out to that frame.
    f.simulate(0.5 - 1 / kFps, kFps);  // the last frame before the black-out
    EXPECT_TRUE(f.find("/HUD")->activeSelf());
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Skybox);
    f.frames(1, kFps);
    EXPECT_FALSE(f.find("/HUD")->activeSelf());
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->backgroundColor, Color(0, 0, 0, 1));
    // An empty mask draws no layer, so only the black background remains.
    EXPECT_EQ(camera->cullingMask, LayerMask(0));

    // Reaches 1.7 s after death, past the scene change at 1.5 s. The camera and player pointers
    // from before must not be used after this.
    f.simulate(1.2, kFps);
    std::vector<Value> requested;
    // The log holds other scene events too; counting just the requests shows that the load was
    // asked for once, not again each frame.
    for (auto& r : f.records("scene"))
        if (r.find("event")->asString() == "requested") requested.push_back(r);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].find("index")->asNumber(), 0);
    EXPECT_NEAR(requested[0].find("time")->asNumber() - died, 1.5, 1e-4);
    EXPECT_EQ(f.world().activeScene().buildIndex(), 0);
    EXPECT_TRUE(AudioListener::pause());  // the pause outlives the scene
    // Static state again: left paused, it would leak into later tests of the same process.
    AudioListener::setPause(false);
}

TEST_F(PlayerHealthTest, EachOriginGetsOneMarkerThatPointsAtItAsThePlayerTurnsAndFadesAway) {
    load();
    const float r = hurt().radius;
    hit(5, "/Right");
    f.frames(1, kFps);
    ASSERT_EQ(hurt().markerCount(), 1u);
    // Markers are keyed by the instance id of the damage's origin, which is why a second hit from
    // the same place adds none.
    GameObject* marker = hurt().marker(static_cast<int>(f.find("/Right")->instanceId()));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent(), f.find("/HUD"));
    EXPECT_TRUE(marker->activeInHierarchy());
    auto* rect = marker->GetComponent<RectTransform>();
    EXPECT_LT((rect->anchoredPosition - Vector2(r, 0)).magnitude(), 1e-3f);  // right of the centre
    // Turning by -90 about z is clockwise on screen, so a marker drawn pointing up now points
    // right.
    EXPECT_EQ(marker->transform().localRotation(), Quaternion::Euler(0, 0, -90));

    // A yaw of 90 looks along +x, where the shooter stands, so its marker moves to the top without
    // a new hit.
    player().transform().setEulerAngles({0, 90, 0});  // face the shooter
    f.frames(1, kFps);
    EXPECT_LT((rect->anchoredPosition - Vector2(0, r)).magnitude(), 1e-3f);

    hit(5, "/Right");
    // Facing +x, the player has -z on the right, and this object is at z -10. Two origins after
    // three hits make two markers.
    hit(5, "/Behind");  // now on the player's right
    f.frames(1, kFps);
    ASSERT_EQ(hurt().markerCount(), 2u);
    auto* second = hurt().marker(static_cast<int>(f.find("/Behind")->instanceId()))->GetComponent<RectTransform>();
    EXPECT_LT((second->anchoredPosition - Vector2(r, 0)).magnitude(), 1e-3f);

    // Opacity falls by the decay factor (0.8) each second: gone after 1.25 s.
    auto* image = marker->GetComponent<Image>();
    f.simulate(0.5, kFps);
    // The template's alpha of 0.8 is the start. After the frame above and 0.5 s more it is 0.8 *
    // (1 - 0.8 * 0.517), about 0.47.
    EXPECT_NEAR(image->color.a, 0.8f * (1 - 0.8f * (0.5f + 1 / kFps)), 0.02f);
    f.simulate(0.8, kFps);
    EXPECT_EQ(hurt().markerCount(), 0u);
    // No children left means the faded markers were removed from the canvas, not just made
    // invisible.
    EXPECT_EQ(f.find("/HUD")->transform().childCount(), 0);
    EXPECT_EQ(health().health, 85.0f);
}

TEST_F(PlayerHealthTest, WithoutCanvasTemplateOrOriginDamageShowsNoMarker) {
    // Each case lacks one of the three things a marker needs. The cast gives the null the same
    // type as the paths, since the list needs all its tuples alike.
    for (auto [canvas, prefab, origin] : {std::tuple{false, true, "/Right"}, std::tuple{true, false, "/Right"},
                                          std::tuple{true, true, static_cast<const char*>(nullptr)}}) {
        SceneFixture local;
        ASSERT_TRUE(local.loadSceneText(playerScene(canvas, prefab))) << local.lastError();
        GameObject* p = local.find("/Player");
        p->SendMessage("HitCallback", HealthManager::DamageInfo(Vector3(), Vector3::forward(), 30, nullptr,
                                                                origin ? local.find(origin) : nullptr));
        local.frames(1, kFps);
        EXPECT_EQ(p->GetComponent<SimplePlayerHealth>()->health, 70.0f);
        EXPECT_EQ(p->GetComponent<HurtHUD>()->markerCount(), 0u);
        // Nothing may be instantiated either: a copy made and then dropped would still leave a
        // spawn record.
        EXPECT_TRUE(local.records("spawn").empty());
        EXPECT_TRUE(local.logs(LogLevel::Error).empty());
    }
}

}  // namespace
}  // namespace horde::test
