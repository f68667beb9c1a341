// The kit's health: damage never takes it below zero and the death event runs once.
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {

/// Counts the deaths it is told of.
class DeathCounter : public Component {
    HORDE_COMPONENT(DeathCounter)
public:
    int deaths = 0;
    // Called by name through the scene's OnDeath entry, not directly by the tests.
    void Died() { ++deaths; }
};

const char* kScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "DeathCounter"}]},
  {"name": "Player", "components": [{"type": "QorHealth", "Health": 30,
    "OnDeath": [{"target": "/Counter", "component": "DeathCounter", "method": "Died"}]}]}
]})";

}  // namespace

// Registers the type and the method under the names that the scene text uses, so that the event
// can find them.
HORDE_REGISTER(DeathCounter, Component) { t.method("Died", &DeathCounter::Died); }

TEST(QorHealth, DamageStopsAtZeroAndTheDeathEventRunsOnce) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kScene)) << f.lastError();
    auto* health = f.find("/Player")->GetComponent<QorHealth>();
    auto* counter = f.find("/Counter")->GetComponent<DeathCounter>();
    // Negative damage must not heal. NaN needs its own check because every ordered comparison with
    // it is false, so it would slip past a plain test for amounts below zero.
    health->DoDamage(-50, {});
    health->DoDamage(NAN, {});
    EXPECT_EQ(health->Health, 30);
    health->DoDamage(20, {});
    EXPECT_EQ(health->Health, 10);
    EXPECT_EQ(counter->deaths, 0);
    // 10 - 25 would be -15, but health stops at 0.
    health->DoDamage(25, {1, 2, 3});
    EXPECT_EQ(health->Health, 0);
    // A hit on a dead player must not raise the event again.
    health->DoDamage(25, {});
    f.simulate(0.1);
    EXPECT_EQ(counter->deaths, 1);
    EXPECT_TRUE(health->isDead());
}

TEST(QorHealth, HealthWrittenToZeroIsADeathToo) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kScene)) << f.lastError();
    f.frames(1);
    // Writing the field bypasses DoDamage, so the death has to be noticed in the frames that
    // follow.
    f.find("/Player")->GetComponent<QorHealth>()->Health = 0;
    f.frames(2);
    EXPECT_EQ(f.find("/Counter")->GetComponent<DeathCounter>()->deaths, 1);
}
