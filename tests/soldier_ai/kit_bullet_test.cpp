// The kit's bullets against a soldier: the hit reaches its health as a "HitCallback", the
// soldier feels it with its target in mind, and the bullet is spent.
#include <gtest/gtest.h>

#include "soldier_ai/soldier_scene.h"

namespace horde::test {
namespace {

TEST(KitBulletOnSoldier, TheHitLowersItsHealthAlertsItAndSpendsTheBullet) {
    SceneFixture f;
    ASSERT_TRUE(loadSoldierScene(f, {{"S", {8, 0, -3}}}, {.player = {8, 0, 9}})) << f.lastError();
    f.frames(1);
    GameObject* bullet = f.world().loadTemplate(f.world().assetRoot() + "/templates/kit_bullet.json");
    ASSERT_NE(bullet, nullptr);
    f.world().Instantiate(*bullet, {8, 1.2f, 4}, Quaternion::Euler(0, 180, 0));  // flying at the soldier
    f.simulate(0.5);
    auto* health = f.find("/S")->GetComponent<EnemyHealth>();
    EXPECT_EQ(health->health, 60 - 25);
    StateController& c = controllerAt(f, "/S");
    EXPECT_TRUE(c.variables.feelAlert);
    EXPECT_LT(Vector3::Distance(c.personalTarget, Vector3(8, 0, 9)), 1e-4f);
    EXPECT_TRUE(f.find("/S/HealthBillboard")->activeSelf());
    EXPECT_EQ(f.records("destroy").size(), 1u);
}

}  // namespace
}  // namespace horde::test
