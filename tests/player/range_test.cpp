// The shooting range played as a whole: shooting targets down, and dying under their return fire.
#include <gtest/gtest.h>

#include "game/player/SimplePlayerHealth.h"
#include "game/range/RangeTarget.h"
#include "support/scene_fixture.h"

namespace horde::test {
namespace {

constexpr int kRange = 3;

TEST(ShootingRange, HoldingFireTakesDownTheTargetAhead) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(kRange)) << f.lastError();
    EXPECT_EQ(f.world().activeScene().name(), "ShootingRange");
    f.world().input().setHeld("Fire1", true, 1);
    f.simulate(0.5);
    EXPECT_TRUE(f.logged("Target down: Target B"));
    int standing = 0;
    for (auto* t : f.world().FindObjectsOfType<RangeTarget>(true)) standing += !t->dead;
    EXPECT_EQ(standing, 2);
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
}

TEST(ShootingRange, ReturnFireMarksTheHitsAndDeathReturnsToTheStartUpScene) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(kRange)) << f.lastError();
    f.simulate(3.0);
    auto* health = f.find("/Player")->GetComponent<SimplePlayerHealth>();
    EXPECT_LT(health->health, 100.0f);
    EXPECT_FALSE(f.records("spawn").empty());  // hurt markers
    f.simulate(21.0);                          // three targets at 5 points a hit bring 100 down in about 21 s
    EXPECT_EQ(f.world().activeScene().buildIndex(), 0);
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
}

}  // namespace
}  // namespace horde::test
