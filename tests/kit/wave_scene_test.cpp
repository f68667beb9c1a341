// The wave scene's kit player: the HUD shows the rifle's ammunition and the player's health, the
// pause button (or Escape) stops the game through the kit's pause facility and frees the
// pointer, and Escape again resumes.
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/ui.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {
void hold(SceneFixture& f, const std::string& name, bool down) {
    InputEvent e{InputEvent::Kind::Key};
    e.name = name;
    e.down = down;
    applyInputEvent(f.world(), e);
}
void tap(SceneFixture& f, const std::string& name) {
    hold(f, name, true);
    f.frames(1);
    hold(f, name, false);
    f.frames(1);
}
}  // namespace

TEST(WaveScene, HudShowsTheAmmunitionAndTheHealth) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(2)) << f.lastError();
    f.simulate(1);
    const std::string rounds = "/Canvas/ItemPanel/Ammo/Rounds", points = "/Canvas/HealthBar/Points";
    ASSERT_FALSE(textsOf(f, rounds).empty());
    EXPECT_EQ(textsOf(f, rounds).back(), "30/120");
    EXPECT_EQ(textsOf(f, "/Canvas/ItemPanel/Name").back(), "Rifle");
    ASSERT_FALSE(textsOf(f, points).empty());
    EXPECT_EQ(textsOf(f, points).back(), "100/100");
    hold(f, "Fire1", true);
    f.simulate(0.5);
    hold(f, "Fire1", false);
    f.frames(1);
    auto* rifle = f.world().FindObjectOfType<QorCharacterController>()->WeaponInUseRightHand.get();
    EXPECT_EQ(textsOf(f, rounds).back(), std::to_string(rifle->BulletsAmounts) + "/120");
    EXPECT_LT(rifle->BulletsAmounts, 30);
    const int left = rifle->BulletsAmounts;
    tap(f, "R");
    f.simulate(2);
    EXPECT_EQ(rifle->TotalBullets, 120 - (30 - left));
    EXPECT_EQ(textsOf(f, rounds).back(), "30/" + std::to_string(rifle->TotalBullets));
    f.find("/Player")->GetComponent<QorHealth>()->DoDamage(14.5f, {});
    f.simulate(0.5);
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
    const double frozen = f.world().time().time;
    f.simulate(1);
    EXPECT_DOUBLE_EQ(f.world().time().time, frozen);
    tap(f, "Escape");
    EXPECT_FALSE(f.find("/Canvas/PausePanel")->activeSelf());
    EXPECT_TRUE(f.find("/Canvas/PauseButton")->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_TRUE(Cursor::locked());
}
