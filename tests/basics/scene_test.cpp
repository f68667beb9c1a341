// The simple-character sample scene played through: it loads clean, the character walks and
// runs, the camera follows and a click on a dummy shoots it.
#include <gtest/gtest.h>

#include "game/player/TargetDummy.h"
#include "platform/animation.h"
#include "platform/rendering.h"
#include "support/scene_fixture.h"

namespace horde::test {
namespace {

TEST(SimpleCharacterScene, WalksRunsFollowsAndShoots) {
    SceneFixture f;
    int index = f.world().sceneIndexByName("SimpleCharacter");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(f.loadScene(index)) << f.lastError();
    f.simulate(0.5);
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
    EXPECT_TRUE(f.logs(LogLevel::Warning).empty());

    auto& in = f.world().input();
    Transform& player = f.find("/Player")->transform();
    Transform& cam = f.find("/Camera")->transform();
    Vector3 start = player.position();
    in.axes["Vertical"] = 1;
    in.setHeld("LeftShift", true, f.world().time().frameCount + 1);
    f.simulate(1);
    EXPECT_GT(player.position().z - start.z, 5);  // running
    EXPECT_TRUE(f.find("/Player")->GetComponent<Animator>()->GetBool("Run"));
    EXPECT_GT(cam.position().z, -8 + 3);  // the camera came along
    in.axes["Vertical"] = 0;
    in.setHeld("LeftShift", false, f.world().time().frameCount + 1);
    f.simulate(2);

    // Point at a dummy and click until it goes down (50 health, 25 a shot).
    GameObject* dummy = f.find("/Dummies/Dummy A");
    auto& health = dummy->GetComponent<TargetDummy>()->Health;
    for (int shot = 0; shot < 2; ++shot) {
        Vector3 screen = Camera::main()->WorldToScreenPoint(dummy->transform().position() + Vector3(0, 1, 0));
        in.mousePosition = Vector2(screen.x, screen.y);
        f.frames(1);
        in.setHeld("Fire1", true, f.world().time().frameCount + 1);
        f.frames(1);
        in.setHeld("Fire1", false, f.world().time().frameCount + 1);
        f.simulate(0.2);
    }
    EXPECT_LE(health, 0);
    EXPECT_TRUE(f.logged("Dummy down: Dummy A"));
    EXPECT_EQ(f.world().FindObjectsOfType<ParticleSystem>().size(), 2u);  // a splat per hit
}

}  // namespace
}  // namespace horde::test
