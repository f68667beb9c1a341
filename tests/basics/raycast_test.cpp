// The click-to-shoot gun played through the engine: what a press hits, the damage message, the
// blood copies and the timing of the shot line.
#include <gtest/gtest.h>

#include "game/player/Raycast.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "support/scene_fixture.h"

namespace horde::test {

/// Keeps every "EnemyDamage" that reaches it, with the game time it arrived.
class DamageRecorder : public Component {
    HORDE_COMPONENT(DamageRecorder)
public:
    std::vector<std::pair<float, float>> hits;  // damage, time
    void EnemyDamage(float damage) { hits.emplace_back(damage, Time::time()); }
};
HORDE_REGISTER(DamageRecorder, Component) { t.method("EnemyDamage", &DamageRecorder::EnemyDamage); }

namespace {

constexpr double kFps = 200;

struct Target {
    float distance = 20;  // metres ahead of the muzzle (to the near face)
    std::string tag = "Zombie";
    bool receiver = true;
};

// The gun's muzzle 1 m up at the origin looking along +z, its line's far end 30 m ahead, and a
// 1 m box standing `distance` metres ahead.
std::string gunScene(const Target& t) {
    std::string receiver = t.receiver ? R"({"type": "DamageRecorder"}, )" : "";
    return R"({"objects": [
      {"name": "Gun", "components": [
         {"type": "Raycast", "BulletPos": "/Gun/Muzzle", "EndPoint": "/Gun/End", "Damage": 12.5,
          "Blood": "templates/blood.json"},
         {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 0]]}],
       "children": [{"name": "Muzzle", "position": [0, 1, 0]}, {"name": "End", "position": [0, 1, 30]}]},
      {"name": "Target", "tag": ")" +
           t.tag + R"(", "position": [0, 1, )" + std::to_string(t.distance + 0.5f) + R"(], "components": [)" +
           receiver + R"({"type": "BoxCollider"}]}]})";
}

/// A gun and one target in a world of their own.
class GunRange {
public:
    SceneFixture f;
    explicit GunRange(const Target& t = {}) {
        f.writeFile("templates/blood.json", R"({"name": "Blood", "components": [{"type": "ParticleSystem"}]})");
        loaded = f.loadSceneText(gunScene(t));
        if (loaded) f.frames(1, kFps);
    }
    bool loaded = false;
    /// Presses "Fire1" in the next frame, plays that frame and lets go.
    void press() {
        auto& in = f.world().input();
        in.setHeld("Fire1", true, f.world().time().frameCount + 1);
        f.frames(1, kFps);
        in.setHeld("Fire1", false, f.world().time().frameCount + 1);
    }
    LineRenderer& line() { return *f.find("/Gun")->GetComponent<LineRenderer>(); }
    std::vector<ParticleSystem*> bloods() { return f.world().FindObjectsOfType<ParticleSystem>(); }
    std::vector<std::pair<float, float>> hits() {
        auto* r = f.find("/Target")->GetComponent<DamageRecorder>();
        return r ? r->hits : std::vector<std::pair<float, float>>{};
    }
};

TEST(RaycastTest, OnlyAZombieWithinThirtyMetresIsDamagedAndBleeds) {
    struct Case {
        Target target;
        bool hit;
    };
    for (Case c : {Case{{20, "Zombie"}, true}, Case{{29.4f, "Zombie"}, true}, Case{{35, "Zombie"}, false},
                   Case{{20, "Untagged"}, false}, Case{{20, "Player"}, false}}) {
        SCOPED_TRACE(c.target.tag + " at " + std::to_string(c.target.distance) + " m");
        GunRange g(c.target);
        ASSERT_TRUE(g.loaded) << g.f.lastError();
        g.press();
        // The line runs from the muzzle to the end point whether or not anything was hit.
        EXPECT_EQ(g.line().GetPosition(0), Vector3(0, 1, 0));
        EXPECT_EQ(g.line().GetPosition(1), Vector3(0, 1, 30));
        auto got = g.hits();
        auto blood = g.bloods();
        if (!c.hit) {
            EXPECT_TRUE(got.empty());
            EXPECT_TRUE(blood.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, 12.5f);
        ASSERT_EQ(blood.size(), 1u);
        // At the near face, facing back along the face's normal.
        EXPECT_EQ(blood[0]->transform().position(), Vector3(0, 1, c.target.distance));
        EXPECT_EQ(blood[0]->transform().forward(), Vector3(0, 0, -1));
    }
}

TEST(RaycastTest, EveryPressFiresAndEachPressShrinksTheLineATenthOfASecondLater) {
    GunRange g;
    ASSERT_TRUE(g.loaded) << g.f.lastError();
    Transform& muzzle = g.f.find("/Gun/Muzzle")->transform();
    g.press();
    g.f.simulate(0.05 - 1 / kFps, kFps);
    g.press();  // 0.05 s after the first: no rate limit
    g.f.simulate(0.02, kFps);
    EXPECT_EQ(g.line().GetPosition(1), Vector3(0, 1, 30));
    // The first press's routine shrinks the line though the second shot is only 0.05 s old.
    g.f.simulate(0.05, kFps);
    EXPECT_EQ(g.line().GetPosition(0), Vector3(0, 1, 0));
    EXPECT_EQ(g.line().GetPosition(1), Vector3(0, 1, 0));
    // The second shrinks it again, to where the muzzle is by then.
    muzzle.setPosition(Vector3(2, 1, 0));
    g.f.simulate(0.05, kFps);
    EXPECT_EQ(g.line().GetPosition(0), Vector3(2, 1, 0));
    EXPECT_EQ(g.line().GetPosition(1), Vector3(2, 1, 0));

    auto hits = g.hits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[1].second - hits[0].second, 0.05, 1e-4);
    EXPECT_EQ(g.bloods().size(), 2u);  // never removed by the gun
    g.f.simulate(5, kFps);
    EXPECT_EQ(g.bloods().size(), 2u);
}

TEST(RaycastTest, HoldingFireShootsOnlyOnThePress) {
    GunRange g;
    ASSERT_TRUE(g.loaded) << g.f.lastError();
    g.f.world().input().setHeld("Fire1", true, g.f.world().time().frameCount + 1);
    g.f.simulate(1, kFps);
    EXPECT_EQ(g.hits().size(), 1u);
}

TEST(RaycastTest, AZombieWithoutAReceiverIsReportedAndStillBleeds) {
    GunRange g(Target{20, "Zombie", false});
    ASSERT_TRUE(g.loaded) << g.f.lastError();
    g.press();
    EXPECT_FALSE(g.f.logs(LogLevel::Error).empty());
    EXPECT_EQ(g.bloods().size(), 1u);
}

TEST(RaycastTest, BloodOnAFloorFacesStraightUp) {
    GunRange g;
    ASSERT_TRUE(g.loaded) << g.f.lastError();
    // Aim down at the box's top: the normal is parallel to world up.
    g.f.find("/Gun/Muzzle")->transform().setPosition(Vector3(0, 5, 20.5f));
    g.f.find("/Gun/Muzzle")->transform().setRotation(Quaternion::Euler(90, 0, 0));
    g.press();
    auto blood = g.bloods();
    ASSERT_EQ(blood.size(), 1u);
    EXPECT_EQ(blood[0]->transform().position(), Vector3(0, 1.5f, 20.5f));
    EXPECT_EQ(blood[0]->transform().forward(), Vector3::up());
    EXPECT_EQ(g.hits().size(), 1u);
}

}  // namespace
}  // namespace horde::test
