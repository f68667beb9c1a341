// The player's hurt feedback in the wave mode, played until the first wave kills them: a marker
// towards the zombie on each blow, a red flash of the screen's edges, a cue below a quarter of
// the health, and the fall played out while the game over has stopped time.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/hurt_hud.h"
#include "platform/kit.h"
#include "platform/ui.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

TEST(WaveHurt, BlowsMarkAndFlashLowHealthCuesAndTheDeathFallsBeforeThePanel) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(2)) << f.lastError();
    GameObject* player = f.find("/Player");
    auto* health = player->GetComponent<QorHealth>();
    auto* markers = player->GetComponent<HurtHUD>();
    auto* flash = f.find("/Canvas/HurtFlash")->GetComponent<Image>();
    GameObject* cue = f.find("/Canvas/LowHealthCue");
    ASSERT_TRUE(markers);
    f.frames(1);
    EXPECT_EQ(flash->color.a, 0.0f) << "no flash before a hit";

    int blows = 0, flashed = 0, marked = 0;
    float last = health->Health;
    for (int frame = 0; frame < 60 * 60 && !health->isDead(); ++frame) {
        f.frames(1);
        if (health->Health >= last) continue;
        last = health->Health;
        ++blows;
        flashed += flash->color.a > 0.5f;
        marked += markers->markerCount() > 0;
        EXPECT_EQ(cue->activeSelf(), health->Health > 0 && health->Health < 25) << "at health " << health->Health;
    }
    ASSERT_TRUE(health->isDead()) << "the first wave reached the player";
    EXPECT_GT(blows, 2);
    EXPECT_EQ(flashed, blows);
    EXPECT_EQ(marked, blows) << "every blow marks the zombie that struck";
    f.frames(2);
    EXPECT_FALSE(cue->activeSelf()) << "no low-health cue once dead";
    f.simulate(0.5);
    EXPECT_EQ(flash->color.a, 0.0f) << "the flash fades in real time though time stands still";

    // Time stands still for the game over, but the fall plays before the panel shows.
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_FALSE(f.find("/Canvas/GameOverPanel")->activeSelf());
    auto* animator = player->GetComponent<Animator>();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Die"));
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
    Transform* head = animator->GetBoneTransform(HumanBodyBones::Head);
    ASSERT_TRUE(head);
    EXPECT_LT(head->position().y - player->transform().position().y, 1.0f) << "the head is near the ground";
}
