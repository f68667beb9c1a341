// The wave scene's kit player: the HUD shows the rifle's ammunition and the player's health, the
// pause button (or Escape) stops the game through the kit's pause facility and frees the
// pointer, and Escape again resumes.
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

TEST(WaveScene, HudShowsTheAmmunitionAndTheHealth) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(2)) << f.lastError();
    f.simulate(1);
    const std::string rounds = "/Canvas/ItemPanel/Ammo/Rounds", points = "/Canvas/HealthBar/Points";
    // Calling back() on an empty list is undefined, so the test stops here if the HUD has written
    // nothing.
    ASSERT_FALSE(textsOf(f, rounds).empty());
    EXPECT_EQ(textsOf(f, rounds).back(), "30/120");
    EXPECT_EQ(textsOf(f, "/Canvas/ItemPanel/Name").back(), "Rifle");
    ASSERT_FALSE(textsOf(f, points).empty());
    EXPECT_EQ(textsOf(f, points).back(), "100/100");
    hold(f, "Fire1", true);
    f.simulate(0.5);
    hold(f, "Fire1", false);
    // Gives the HUD one more frame to show the final count before the text is compared with the
    // rifle.
    f.frames(1);
    auto* rifle = f.world().FindObjectOfType<QorCharacterController>()->WeaponInUseRightHand.get();
    // Firing draws on the magazine alone, so the reserve still reads 120.
    EXPECT_EQ(textsOf(f, rounds).back(), std::to_string(rifle->BulletsAmounts) + "/120");
    EXPECT_LT(rifle->BulletsAmounts, 30);
    // Saved before the reload refills the magazine. With 25 rounds left, for example, the reload
    // takes 5, leaving 115 in reserve and the text "30/115".
    const int left = rifle->BulletsAmounts;
    tap(f, "R");
    f.simulate(2);
    EXPECT_EQ(rifle->TotalBullets, 120 - (30 - left));
    EXPECT_EQ(textsOf(f, rounds).back(), "30/" + std::to_string(rifle->TotalBullets));
    f.find("/Player")->GetComponent<QorHealth>()->DoDamage(14.5f, {});
    f.simulate(0.5);
    // 100 - 14.5 = 85.5 is shown as a whole number padded to three digits, while the bar below
    // keeps the exact fraction, 0.855.
    EXPECT_EQ(textsOf(f, points).back(), "086/100");
    EXPECT_FLOAT_EQ(f.find("/Canvas/HealthBar/Fill")->GetComponent<Image>()->fillAmount, 0.855f);
}

TEST(WaveScene, EscapePausesTheGameAndFreesThePointerThenResumes) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(2)) << f.lastError();
    f.simulate(1);
    EXPECT_TRUE(Cursor::locked()) << "the mouse turns the view while the game runs";
    tap(f, "Escape");
    EXPECT_TRUE(f.find("/Canvas/PausePanel")->activeSelf());
    EXPECT_FALSE(f.find("/Canvas/PauseButton")->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the kit's pause facility stops the game";
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FALSE(Cursor::locked()) << "so that the panel can be clicked";
    // Read after the pause has taken effect, so a further second of simulation must leave the
    // world's time exactly as it is.
    const double frozen = f.world().time().time;
    f.simulate(1);
    EXPECT_DOUBLE_EQ(f.world().time().time, frozen);
    // The same key now has to undo each change: panel, button, time scale, sound and pointer lock.
    tap(f, "Escape");
    EXPECT_FALSE(f.find("/Canvas/PausePanel")->activeSelf());
    EXPECT_TRUE(f.find("/Canvas/PauseButton")->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_TRUE(Cursor::locked());
}

TEST(WaveScene, TheCrosshairSpreadsWhileFiringAndTicksWhenAShotLandsOnAZombie) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(2)) << f.lastError();
    f.simulate(1);
    auto* reticle = f.find("/Canvas/Crosshair")->GetComponent<RectTransform>();
    auto* crosshair = f.find("/Canvas/Crosshair")->GetComponent<QorCrosshair>();
    GameObject* tick = f.find("/Canvas/Crosshair/HitTick");
    // The arms start at their rest size, the baseline for the spread measured below.
    EXPECT_FLOAT_EQ(reticle->sizeDelta.x, crosshair->RestSize);

    // A shot into the open lands on nothing: the arms spread, no tick.
    hold(f, "Fire1", true);
    f.simulate(0.3);
    hold(f, "Fire1", false);
    // The spread has to be clearly visible, more than 10 units over rest, yet stay within the
    // crosshair's maximum.
    EXPECT_GT(reticle->sizeDelta.x, crosshair->RestSize + 10);
    EXPECT_LE(reticle->sizeDelta.x, crosshair->MaxSize);
    EXPECT_FALSE(tick->activeSelf());
    f.simulate(1);
    EXPECT_FLOAT_EQ(reticle->sizeDelta.x, crosshair->RestSize) << "closed again at rest";

    // A body tagged as a zombie filling the view: the shot lands, the tick shows briefly.
    GameObject* zombie = f.world().CreateGameObject("Target");
    // The object is given just a tag and a collider: a shot has to count as landed on a zombie
    // without any zombie component.
    zombie->setTag("Zombie");
    Transform* camera = &Camera::main()->transform();
    zombie->transform().setPosition(camera->position() + camera->forward() * 8);
    // Taking the camera's rotation turns the box's broad face square to the view. At 8 m, a half
    // width of 10 covers about 51 degrees to each side, so the shot's spread cannot miss it.
    zombie->transform().setRotation(camera->rotation());
    zombie->AddComponent<BoxCollider>()->size = Vector3(20, 20, 0.5f);
    // Lets the new body take its place in the world before the shot is fired.
    f.frames(2);
    tap(f, "Fire1");
    f.simulate(0.1);
    EXPECT_TRUE(tick->activeSelf()) << "the shot landed";
    // About 0.4 s after the shot the tick must be gone, though it was still showing at 0.1 s.
    f.simulate(0.3);
    EXPECT_FALSE(tick->activeSelf()) << "the tick is brief";
}

TEST(WaveScene, AStandingPlayerTurnsInPlaceOnceTheViewTurnsFarEnough) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(2)) << f.lastError();
    f.simulate(1);
    auto* cam = f.world().FindObjectOfType<QorCameraController>();
    Transform& body = f.find("/Player")->transform();
    auto* player = f.world().FindObjectOfType<QorCharacterController>();
    // Measures the angle between the body and the aim. Both heights are zeroed, so looking up or
    // down does not count as turning.
    auto offView = [&] {  // from the body's facing to the crosshair's point, seen from above
        Vector3 aim = player->LookAtPosition - body.position(), facing = body.forward();
        aim.y = facing.y = 0;
        return Vector3::Angle(facing, aim);
    };
    auto turnView = [&](float degrees) {  // by a quick flick of the mouse
        const float from = cam->currentYaw();
        // remainder folds the difference into -180 to 180, so a turn from 350 to 10 degrees counts
        // as 20 and not 340. This works for turns below 180 degrees. The limit of 600 frames ends
        // the loop if the view does not turn.
        for (int i = 0; i < 600 && std::fabs(std::remainder(cam->currentYaw() - from, 360.0f)) < degrees; ++i) {
            f.world().input().axes["Mouse X"] = 1;
            f.frames(1);
        }
        // Stops the pointer, then allows 1.5 s for the view to settle and for the body to turn if
        // it is going to.
        f.world().input().axes["Mouse X"] = 0;
        f.simulate(1.5);
    };
    // The steps below add to each other, so the body has to start out facing the view.
    ASSERT_LT(offView(), 10.0f);
    turnView(40);
    EXPECT_GT(offView(), 35.0f) << "a small turn of the view leaves the body as it stood";
    // The body did not follow the first turn, so this one brings the difference to about 80
    // degrees. The two checks together place the threshold between the two angles.
    turnView(40);
    EXPECT_LT(offView(), 8.0f) << "past the threshold the body turns to the view";
    // A single large turn must also end with the body facing the view, not just brought back
    // inside the threshold.
    turnView(100);
    EXPECT_LT(offView(), 8.0f) << "however far it turned";
}
