// The wave mode played from the start: the start-up scene, the menu's start button, the play
// scene; the player's rifle kills a zombie with real bullets and the death is reported; the
// zombies then kill the player, the game-over panel shows the totals with an interstitial, and
// Restart opens the play scene again at time scale 1.
#include <gtest/gtest.h>

#include <cmath>

#include "game/waves/ZombieWaveManager.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

/// A reflected field of the zombie component, as the dump shows it.
Value zombieField(const GameObject& zombie, const char* field) {
    const Component* z = zombie.GetComponentByTypeName("Zombie_CS");
    const FieldInfo* f = z ? z->typeInfo().findField(field) : nullptr;
    return f ? f->write(static_cast<const void*>(z)) : Value();
}

/// Turns the camera's aim onto a zombie's chest, as an aim add-on does.
void aimAt(QorCameraController& cam, const GameObject& zombie) {
    const Vector3 to = zombie.transform().position() + Vector3::up() * 1.2f - cam.centerRay().origin;
    cam.rotytarget = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
    cam.rotxtarget = -std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * Mathf::Rad2Deg;
}

}  // namespace

TEST(WaveMode, FromTheStartButtonToAKillToGameOverAndRestart) {
    if (!TypeRegistry::instance().find("Zombie_CS")) GTEST_SKIP() << "no zombies in this build";
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(0)) << f.lastError();
    f.simulate(5.5);
    ASSERT_EQ(f.world().activeScene().name(), "MainMenu");
    click(f, "/Canvas/StartButton");
    f.simulate(3.5);
    ASSERT_EQ(f.world().activeScene().buildIndex(), 2);

    auto* manager = f.world().FindObjectOfType<ZombieWaveManager>();
    auto* player = f.world().FindObjectOfType<QorCharacterController>();
    ASSERT_TRUE(manager && player && player->MyPivotCamera);
    for (int i = 0; i < 60 * 30 && !manager->Gamestarted; ++i) f.frames(1);
    ASSERT_EQ(manager->waveZombies().size(), 5u);
    f.simulate(0.5);

    // Shoot the first zombie of the wave until it falls.
    Ref<GameObject> target = manager->waveZombies().front();
    const std::string name = target->name();
    auto dead = [&] { return zombieField(*target, "isDead").asBool(); };
    const int shotsBefore = player->WeaponInUseRightHand->BulletsAmounts;
    hold(f, "Fire1", true);
    for (int i = 0; i < 60 * 5 && !dead(); ++i) {
        aimAt(*player->MyPivotCamera, *target);
        f.frames(1);
    }
    hold(f, "Fire1", false);
    ASSERT_TRUE(dead()) << "the rifle's bullets killed it";
    EXPECT_LE(zombieField(*target, "Health").asNumber(), 0);
    EXPECT_GE(shotsBefore - player->WeaponInUseRightHand->BulletsAmounts, 4) << "four bullets of 25 for 100 health";
    EXPECT_TRUE(f.logged("Death called for " + name));
    EXPECT_TRUE(f.logged("1")) << "the wave manager counted the kill";
    f.simulate(0.5);  // bullets still in flight may fell the one behind it
    const int kills = manager->accumulatedZombiesKilled;
    EXPECT_GE(kills, 1);
    EXPECT_EQ(manager->waveZombies().size(), 5u - kills);
    EXPECT_GE(textAt(f, "/Canvas/ZombiesKilledText", "Zombies Killed: " + std::to_string(kills) + "/5"), 0);

    // The others reach the idle player and strike until it dies.
    auto* health = player->GetComponent<QorHealth>();
    for (int i = 0; i < 60 * 60 && !health->isDead(); ++i) f.frames(1);
    ASSERT_TRUE(health->isDead());
    f.frames(1);
    EXPECT_TRUE(player->IsDead);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "game over stops the game";
    f.simulate(2.2);
    ASSERT_TRUE(f.find("/Canvas/GameOverPanel")->activeSelf());
    EXPECT_GE(textAt(f, "/Canvas/GameOverPanel/TotalZombiesKilled", "Total Zombies Killed: " + std::to_string(kills)),
              0);
    EXPECT_GE(textAt(f, "/Canvas/GameOverPanel/TotalWavesSurvived", "Total Waves Survided: 1"), 0);
    EXPECT_FALSE(recordsWith(f, "ads", "call", "ShowInterstitial").empty());
    EXPECT_TRUE(f.logged("Calling ads on Player Death"));

    click(f, "/Canvas/GameOverPanel/RestartButton");
    f.frames(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(f.world().activeScene().buildIndex(), 2);
    auto loads = recordsWith(f, "scene", "event", "loaded");
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back().find("index")->asNumber(), 2);
    auto* again = f.world().FindObjectOfType<QorCharacterController>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsDead);
    EXPECT_EQ(again->GetComponent<QorHealth>()->Health, 100);
}
