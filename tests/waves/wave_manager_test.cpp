// The wave scene played through the engine: countdowns, wave sizes, running zombies, kills,
// game over, restart and return to the menu. Zombies report their deaths through ZombieKilled
// directly.
#include <gtest/gtest.h>

#include "game/waves/ZombieWaveManager.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// Plays the wave scene frame by frame and compares what the manager did with expected times, texts
// and counts. The fixture's open() loads scene 2 and lets a test change the manager before its
// first frame; untilWaveSpawned() then runs frames until Gamestarted is set, and kill() stands in
// for the fight. After clearing a wave, a test runs one more frame before waiting again, so that
// the manager can react. Results are read from the manager's fields and from the fixture's
// timestamped records. A wave's size is the previous size plus wave × 2 ÷ 5 in whole numbers.
constexpr double kFrame = 1.0 / 60.0;
const char* kCountdown = "/Canvas/CountDownText";
const char* kKilled = "/Canvas/ZombiesKilledText";

// Holds one engine fixture and a borrowed pointer into its scene. A second open() loads the scene
// again and looks the manager up anew, so pointers taken from the earlier scene must not be used
// after it.
class WaveManagerScene : public ::testing::Test {
protected:
    /// Loads the wave scene; `configure` acts as the scene's author before anything starts.
    void open(const std::function<void(ZombieWaveManager&)>& configure = {}) {
        ASSERT_TRUE(f.loadScene(2)) << f.lastError();
        manager = f.find("/GameManager")->GetComponent<ZombieWaveManager>();
        ASSERT_NE(manager, nullptr);
        if (configure) configure(*manager);
    }
    /// Plays frames until the current wave's zombies are out (at most `limit` seconds).
    void untilWaveSpawned(double limit = 40) {
        // Reaching the limit ends the loop without a failure, so tests check the wave number, its
        // size or Gamestarted afterwards. An empty wave does not end it: Gamestarted is false
        // after such a spawn, and the frames run on.
        for (double t = 0; t < limit && !manager->Gamestarted; t += kFrame) f.frames(1);
    }
    /// Reports zombies of the wave dead and removes them (left alive, they would go on chasing
    /// and end the game).
    void kill(size_t count) {
        // The front is taken anew each round because a reported zombie leaves waveZombies and the
        // next one moves up. The empty check covers a count larger than what is left.
        for (size_t i = 0; i < count && !manager->waveZombies().empty(); ++i) {
            GameObject* zombie = manager->waveZombies().front().get();
            manager->ZombieKilled(zombie);
            f.world().Destroy(zombie);
        }
    }
    void killWave() { kill(manager->waveZombies().size()); }
    int bullets() { return manager->player->WeaponInUseRightHand->TotalBullets; }

    SceneFixture f;
    ZombieWaveManager* manager = nullptr;
};

}  // namespace

// Expected timeline in real seconds: "Get Ready" at 0, "Next Wave in 15" at 3, "Next Wave in 0" at
// 18, text hidden at 19, start sound at 20, zombies at 21.
TEST_F(WaveManagerScene, FirstWaveFollowsTheCountdown) {
    open();
    f.simulate(19.9);
    // Just before the sound the bullets are untouched; the start of the wave then adds 100, which
    // gives the 220 below.
    EXPECT_EQ(bullets(), 120);
    untilWaveSpawned();
    // Copies stand at spawn points, unrotated (seen in the frame they appear, before they chase;
    // zombies sharing a point have already stepped apart a little).
    for (const auto& z : manager->waveZombies()) {
        EXPECT_EQ(z->transform().rotation(), Quaternion::identity());
        Vector3 p = z->transform().position();
        EXPECT_NEAR(Vector3(p.x, 0, p.z).magnitude(), 24.0f, 0.5f);
    }
    f.simulate(21.1 - f.world().time().unscaledTime);
    EXPECT_NEAR(textAt(f, kCountdown, "Get Ready"), 0.0, 2 * kFrame);
    EXPECT_NEAR(textAt(f, kCountdown, "Next Wave in 15"), 3.0, 2 * kFrame);
    EXPECT_NEAR(textAt(f, kCountdown, "Next Wave in 0"), 18.0, 2 * kFrame);
    auto hidden = recordsWith(f, "active", "object", kCountdown);
    ASSERT_EQ(hidden.size(), 1u);  // never shown again for "Go"
    EXPECT_FALSE(hidden[0].find("active")->asBool());
    EXPECT_NEAR(hidden[0].find("real")->asNumber(), 19.0, 2 * kFrame);
    EXPECT_NEAR(firstReal(f, "audio", "object", "/Audio/WaveStartedAudio"), 20.0, 2 * kFrame);
    EXPECT_EQ(bullets(), 220);
    auto spawns = f.records("spawn");
    ASSERT_EQ(spawns.size(), 5u);
    for (const Value& s : spawns) EXPECT_NEAR(s.find("real")->asNumber(), 21.0, 2 * kFrame);
    EXPECT_NEAR(textAt(f, kKilled, "Zombies Killed: 0/5"), 21.0, 2 * kFrame);
    EXPECT_EQ(textsOf(f, "/Canvas/WaveText"), std::vector<std::string>{"Wave 1"});
}

TEST_F(WaveManagerScene, KillsAreCountedAndAClearedWaveStartsTheNextCountdown) {
    open();
    untilWaveSpawned();
    kill(2);
    f.frames(1);
    EXPECT_EQ(textsOf(f, kKilled).back(), "Zombies Killed: 2/5");
    EXPECT_EQ(f.logs(LogLevel::Info), (std::vector<std::string>{"1", "2"}));

    // A zombie reported twice counts twice but leaves the wave once.
    GameObject* third = manager->waveZombies().front().get();
    manager->ZombieKilled(third);
    manager->ZombieKilled(third);
    // A null report raises the total too: two kills, two reports of the third zombie and this one
    // make 5, while the wave itself shrinks from 5 to 2.
    manager->ZombieKilled(nullptr);
    f.world().Destroy(third);
    EXPECT_EQ(manager->accumulatedZombiesKilled, 5);
    EXPECT_EQ(manager->waveZombies().size(), 2u);

    double clearedAt = f.world().time().unscaledTime;
    killWave();
    // The manager reacts to the cleared wave in this frame, which is why the countdown text is
    // expected one frame after clearedAt.
    f.frames(1);
    EXPECT_EQ(textsOf(f, kKilled).back(), "Zombies Killed: 0");
    // Searching from clearedAt passes over the same text from the first countdown at 3 s.
    EXPECT_NEAR(textAt(f, kCountdown, "Next Wave in 15", clearedAt), clearedAt + kFrame, 1e-6);
    EXPECT_FALSE(manager->Gamestarted);
    untilWaveSpawned();
    // Wave 2 adds 2 × 2 ÷ 5 = 0 and stays at 5; wave 3 adds 3 × 2 ÷ 5 = 1 and holds 6.
    EXPECT_EQ(manager->waveZombies().size(), 5u);
    EXPECT_EQ(textsOf(f, "/Canvas/WaveText").back(), "Wave 2");
    killWave();
    f.frames(1);
    untilWaveSpawned();
    EXPECT_EQ(manager->waveZombies().size(), 6u);
}

TEST_F(WaveManagerScene, WavesGrowAndRunnersBecomeLikelierUpToSevenTenths) {
    open();
    std::vector<int> sizes;
    std::vector<float> chances;
    for (int wave = 1; wave <= 12; ++wave) {
        untilWaveSpawned();
        ASSERT_TRUE(manager->Gamestarted) << "wave " << wave << " never came";
        EXPECT_EQ(manager->currentWave, wave);
        sizes.push_back(static_cast<int>(manager->waveZombies().size()));
        chances.push_back(manager->runningZombieChance);
        killWave();
        f.frames(1);
    }
    // Wave 5 is 7 + 10 ÷ 5 = 9, and wave 8 is 13 + 16 ÷ 5 = 16 with the fraction dropped.
    EXPECT_EQ(sizes, (std::vector<int>{5, 5, 6, 7, 9, 11, 13, 16, 19, 23, 27, 31}));
    for (size_t i = 0; i < chances.size(); ++i)
        EXPECT_NEAR(chances[i], std::min(0.1f * (i + 1), 0.7f), 1e-5f) << "wave " << i + 1;
    EXPECT_LE(manager->runningZombieChance, 0.7f);
    // Every copy came from one of the two pools.
    size_t runners = recordsWith(f, "spawn", "object", "/ZombieRunner").size();
    size_t walkers = recordsWith(f, "spawn", "object", "/ZombieWalker").size();
    // 172 is the sum of the twelve sizes above; how it splits between the pools depends on the
    // draws.
    EXPECT_EQ(runners + walkers, 172u);
    EXPECT_GT(runners, 0u);
}

TEST_F(WaveManagerScene, NoRunnerInTheFirstWaveWhenTheSceneStartsTheChanceAtZero) {
    open([](ZombieWaveManager& m) {
        m.runningZombieChance = 0;
        // Forty zombies give a stray runner many chances to show; a wave of five could pass by
        // luck.
        m.currentZombiesToSpawn = 40;
    });
    untilWaveSpawned();
    EXPECT_EQ(recordsWith(f, "spawn", "object", "/ZombieWalker").size(), 40u);
    killWave();
    f.frames(1);
    // The chance grows by 0.1 once the wave is cleared, so the second wave is the first that may
    // hold runners.
    EXPECT_NEAR(manager->runningZombieChance, 0.1f, 1e-6f);
}

TEST_F(WaveManagerScene, AnEmptyFirstWaveCountsDownAtOnce) {
    open([](ZombieWaveManager& m) { m.currentZombiesToSpawn = 0; });
    f.simulate(21.1);
    EXPECT_TRUE(f.records("spawn").empty());
    EXPECT_FALSE(manager->Gamestarted);
    // The between-wave countdown starts in the frame of the empty spawn.
    double spawnAt = firstReal(f, "audio", "object", "/Audio/WaveStartedAudio") + 1.0;
    // Searching from 4 s passes over the first countdown, which showed this text at 3 s.
    EXPECT_NEAR(textAt(f, kCountdown, "Next Wave in 15", 4), spawnAt, 1e-6);
    f.simulate(16);  // wave 2: 0 + (2 × 2) ÷ 5 = 0
    EXPECT_EQ(manager->currentWave, 2);
    EXPECT_EQ(manager->currentZombiesToSpawn, 0);
    EXPECT_TRUE(f.records("spawn").empty());
    // Gamestarted stays false through the empty second wave, so this one call runs on to wave 3: 0
    // + 6 ÷ 5 = 1.
    untilWaveSpawned();  // wave 3 holds 1
    EXPECT_EQ(manager->currentWave, 3);
    EXPECT_EQ(manager->waveZombies().size(), 1u);
}

TEST_F(WaveManagerScene, GameOverInWaveFourAfterTwelveKills) {
    open([](ZombieWaveManager& m) { m.currentZombiesToSpawn = 3; });  // waves of 3, 3, 4, 5
    for (int wave = 1; wave <= 3; ++wave) {
        untilWaveSpawned();
        killWave();
        f.frames(1);
    }
    untilWaveSpawned();
    ASSERT_EQ(manager->currentWave, 4);
    kill(2);
    // The total carries over between waves: 3 + 3 + 4 from the cleared ones and 2 from this one.
    ASSERT_EQ(manager->accumulatedZombiesKilled, 12);

    f.find("/Player")->GetComponent<QorHealth>()->DoDamage(1000, {});  // bound to Gameover
    double diedAt = f.world().time().unscaledTime;
    double gameTime = f.world().time().time;
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(f.find("/PauseHandler")->GetComponent<GamePauseHandler>()->PlayerHaveJustDied);
    // With the time scale at zero, simulate still advances real time: 1.9 s stops just short of
    // the panel, and 0.2 s more passes the 2 s mark.
    f.simulate(1.9);
    EXPECT_FALSE(f.find("/Canvas/GameOverPanel")->activeSelf());
    f.simulate(0.2);
    // Shown after 2 s of real time while the game itself stands still.
    EXPECT_TRUE(f.find("/Canvas/GameOverPanel")->activeSelf());
    EXPECT_EQ(f.world().time().time, gameTime);
    EXPECT_NEAR(firstReal(f, "active", "object", "/Canvas/GameOverPanel"), diedAt + 2.0, 2 * kFrame);
    EXPECT_EQ(textsOf(f, "/Canvas/GameOverPanel/TotalZombiesKilled"),
              std::vector<std::string>{"Total Zombies Killed: 12"});
    // The wave being fought is counted as well: three were cleared, yet the total is 4.
    EXPECT_EQ(textsOf(f, "/Canvas/GameOverPanel/TotalWavesSurvived"),
              std::vector<std::string>{"Total Waves Survided: 4"});
    EXPECT_EQ(recordsWith(f, "audio", "object", "/Audio/WaveEndedAudio").size(), 1u);
    EXPECT_EQ(recordsWith(f, "ads", "call", "ShowInterstitial").size(), 1u);
    EXPECT_TRUE(f.logged("Calling ads on Player Death"));
}

TEST_F(WaveManagerScene, RestartAndMainMenuRunTimeAgainBeforeLoading) {
    struct Case {
        const char* button;
        int scene;
    };
    for (Case c : {Case{"/Canvas/GameOverPanel/RestartButton", 2}, Case{"/Canvas/GameOverPanel/MainMenuButton", 1}}) {
        SCOPED_TRACE(c.button);
        // A fresh fixture per button starts with its own records, so the counts below belong to
        // one game over.
        SceneFixture g;
        ASSERT_TRUE(g.loadScene(2));
        g.simulate(1);
        g.find("/GameManager")->GetComponent<ZombieWaveManager>()->Gameover();
        g.simulate(2.1);
        click(g, c.button);
        g.frames(1);
        auto loaded = recordsWith(g, "scene", "event", "loaded");
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_EQ(loaded.back().find("index")->asNumber(), c.scene);
        auto scales = g.records("timescale");
        ASSERT_EQ(scales.size(), 2u);
        EXPECT_EQ(scales.back().find("value")->asNumber(), 1.0);
        // The scale may return to 1 in the same frame as the load but not in a later one, when the
        // new scene would already have stood still.
        EXPECT_LE(scales.back().find("frame")->asNumber(), loaded.back().find("frame")->asNumber());
        double before = g.world().time().time;
        g.frames(2);
        EXPECT_GT(g.world().time().time, before);  // the new scene does not start frozen
    }
}

TEST_F(WaveManagerScene, AnEmptyPoolLendsTheOtherSoTheWaveKeepsItsSize) {
    open([](ZombieWaveManager& m) {
        // At a chance of one half, about ten of the twenty draws ask for the emptied pool and have
        // to be filled with walkers.
        m.runningZombies.clear();
        m.runningZombieChance = 0.5f;
        m.currentZombiesToSpawn = 20;
    });
    untilWaveSpawned();
    f.frames(1);
    EXPECT_EQ(f.records("spawn").size(), 20u);
    EXPECT_EQ(manager->waveZombies().size(), 20u);
    EXPECT_EQ(textsOf(f, kKilled).back(), "Zombies Killed: 0/20");
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
    // Two kills of a wave of five leave three to go.
    open([](ZombieWaveManager& m) {
        // The mirrored case: at chance 0 the draws ask for walkers, and runners have to stand in
        // for them.
        m.normalZombies.clear();
        m.runningZombieChance = 0;
    });
    untilWaveSpawned();
    kill(2);
    f.frames(1);
    EXPECT_EQ(textsOf(f, kKilled).back(), "Zombies Killed: 2/5");
    EXPECT_TRUE(manager->Gamestarted);
}

TEST_F(WaveManagerScene, AWaveNoPoolCanFillIsAsLargeAsWhatWasSpawned) {
    open([](ZombieWaveManager& m) {
        m.runningZombies.clear();
        m.normalZombies.clear();
        m.runningZombieChance = 1;
    });
    f.simulate(21.5);
    EXPECT_TRUE(f.records("spawn").empty());
    ASSERT_EQ(f.logs(LogLevel::Error).size(), 1u);
    EXPECT_EQ(f.logs(LogLevel::Error).front(),
              "ZombieWaveManager: could not spawn 5 of 5 zombies: normalZombies and runningZombies gave none");
    // The size drops from 5 to the number really spawned, so the wave has no kills to wait for.
    EXPECT_EQ(manager->currentZombiesToSpawn, 0);
    EXPECT_FALSE(manager->Gamestarted);  // no kill counted: the empty wave counts down at once
    EXPECT_NEAR(textAt(f, kCountdown, "Next Wave in 15", 20), 21.0, 2 * kFrame);
    for (const std::string& t : textsOf(f, kKilled)) EXPECT_EQ(t.find("/"), std::string::npos) << t;
}

TEST_F(WaveManagerScene, HugeWavesAndBulletCountsStopAtTheirLimits) {
    open([](ZombieWaveManager& m) {
        m.currentZombiesToSpawn = std::numeric_limits<int>::max();
        // Adding the start bonus of 100 would pass the largest int by 50.
        m.player->WeaponInUseRightHand->TotalBullets = std::numeric_limits<int>::max() - 50;
    });
    untilWaveSpawned();
    EXPECT_EQ(manager->waveZombies().size(), static_cast<size_t>(kMaxZombiesPerWave));
    EXPECT_EQ(bullets(), std::numeric_limits<int>::max());  // saturated, not wrapped
    auto errors = f.logs(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a wave holds at most"), std::string::npos) << errors[0];
    f.frames(2);
    EXPECT_EQ(textsOf(f, kKilled).back(), "Zombies Killed: 0/1000");  // the wave is what it holds
}
