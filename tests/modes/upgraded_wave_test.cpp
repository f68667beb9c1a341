// The upgraded one-wave mode: one zombie a second at the spawn points' own orientation, the boss
// only on waves that are multiples of 5, the kill line and the running total on every report,
// and a setup that cannot spawn saying so once.
#include <gtest/gtest.h>

#include "game/waves/UpgradedZombieWaveManager.h"
#include "support/json_members.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// Runs the wave manager in a small simulated scene and judges it by what it leaves behind: spawn
// and audio records, the text shown on the canvas, and error lines. Each test calls open() first,
// which builds the fixture and scene, then advances time and reads the records back. The fixture
// owns the scene, and manager only points into it, so that pointer is good until the next open().
// Spawns come at whole seconds from 0, so the simulated times are chosen to end between or after
// them.
class UpgradedWave : public ::testing::Test {
protected:
    /// A manager with three plain templates (Walker, Runner, Boss) and two turned spawn points;
    /// `fields` are further members of its component entry, comma first.
    void open(const std::string& fields = "", uint64_t seed = 1) {
        // A new fixture replaces the old one with its scene and records, so a test may call open()
        // again for each case and count from zero.
        f = std::make_unique<SceneFixture>(seed);
        // The templates must be on disk before the simulation spawns from these paths. The name
        // inside each file is also what spawnedNames() gives back, so tests can tell the kinds
        // apart.
        for (const char* name : {"Walker", "Runner", "Boss"})
            f->writeFile(std::string("templates/") + name + ".json", std::string(R"({"name": ")") + name + "\"}");
        // The points differ in both x and turn, so either one tells which point a zombie came
        // from. A failed load leaves open() only, not the test that called it.
        ASSERT_TRUE(f->loadSceneText(R"({"objects": [
          {"name": "Points", "children": [
            {"name": "A", "position": [5, 0, 0], "rotation": [0, 90, 0]},
            {"name": "B", "position": [-5, 0, 0], "rotation": [0, -45, 0]}]},
          {"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": false}]},
          {"name": "Canvas", "children": [
            {"name": "Wave", "components": [{"type": "Text"}]},
            {"name": "Killed", "components": [{"type": "Text"}]},
            {"name": "Total", "components": [{"type": "Text"}]}]},
          {"name": "Manager", "components": [{"type": "UpgradedZombieWaveManager", )" +
                                     membersWith({{"zombieSpawnPoints", R"(["/Points/A", "/Points/B"])"},
                                                  {"normalZombies", R"(["templates/Walker.json"])"},
                                                  {"runningZombies", R"(["templates/Runner.json"])"},
                                                  {"bossZombie", R"("templates/Boss.json")"},
                                                  {"waveText", R"("/Canvas/Wave")"},
                                                  {"ZombiesKilledText", R"("/Canvas/Killed")"},
                                                  {"TotalZombiesKilled", R"("/Canvas/Total")"},
                                                  {"waveStartSound", R"("wave_start")"},
                                                  {"audioSource", R"("/Audio")"}},
                                                 fields) +
                                     "}]}]}"))
            << f->lastError();
        // Fetched anew after each load, since the previous pointer went with the old scene.
        manager = f->find("/Manager")->GetComponent<UpgradedZombieWaveManager>();
    }
    /// Names of the copies made so far, in order.
    std::vector<std::string> spawnedNames() {
        std::vector<std::string> names;
        // Each record holds only an id, so the name is looked up in the world, which needs the
        // zombie to be still there.
        for (const Value& s : f->records("spawn"))
            names.push_back(f->world().FindById(static_cast<uint32_t>(s.find("id")->asNumber()))->name());
        return names;
    }
    std::unique_ptr<SceneFixture> f;
    UpgradedZombieWaveManager* manager = nullptr;
};

}  // namespace

TEST_F(UpgradedWave, OneZombieASecondAtThePointsOwnTurnThenTheWaveSound) {
    open();
    // Seven zombies come at seconds 0 to 6 and the sound at 7, so eight seconds cover the whole
    // wave.
    f->simulate(8);
    auto spawns = f->records("spawn");
    ASSERT_EQ(spawns.size(), 7u);  // 5 + 2 × wave 1
    for (size_t i = 0; i < spawns.size(); ++i) EXPECT_NEAR(spawns[i].find("real")->asNumber(), double(i), 1e-6) << i;
    auto sounds = recordsWith(*f, "audio", "event", "oneshot");
    ASSERT_EQ(sounds.size(), 1u);
    // The sound waits one more interval after the last spawn at 6.
    EXPECT_NEAR(sounds[0].find("real")->asNumber(), 7.0, 1e-6);
    const Quaternion a = f->find("/Points/A")->transform().rotation(), b = f->find("/Points/B")->transform().rotation();
    for (const Ref<GameObject>& z : manager->waveZombies()) {
        const Quaternion r = z->transform().rotation();
        EXPECT_TRUE(r == a || r == b) << z->name();
        const float x = z->transform().position().x;
        // Ties the turn to the position: a zombie with A's rotation must stand at A's x of 5, not
        // at B's -5.
        EXPECT_EQ(r == a ? 5.0f : -5.0f, x);
    }
    // Compares the whole list of texts, not just the last, so a second write of a different line
    // would fail here.
    EXPECT_EQ(textsOf(*f, "/Canvas/Wave"), std::vector<std::string>{"Wave 1"});
    // The line has no "/7" until the first kill is reported.
    EXPECT_EQ(textsOf(*f, "/Canvas/Killed"), std::vector<std::string>{"Zombies Killed: 0"});
    EXPECT_TRUE(f->logs(LogLevel::Error).empty());
}

TEST_F(UpgradedWave, TheBossComesOnlyOnWavesThatAreMultiplesOfFive) {
    // A large wave makes the 1-in-20 boss all but certain where it may come at all.
    struct Case {
        int wave;
        bool boss;
    };
    // 4 and 6 sit on either side of a boss wave, and 0 counts as a multiple of 5.
    for (Case c : {Case{4, false}, Case{5, true}, Case{6, false}, Case{10, true}, Case{0, true}}) {
        SCOPED_TRACE(c.wave);
        open(R"(, "baseZombiesPerWave": 80, "currentWave": )" + std::to_string(c.wave));
        // At one zombie a second the wave needs as many seconds as it has zombies: wave 5 has 80 +
        // 2 × 5 = 90, so it runs for 91.
        f->simulate(manager->waveSize() + 1);
        auto names = spawnedNames();
        ASSERT_EQ(names.size(), size_t(80 + 2 * c.wave));
        const auto bosses = std::count(names.begin(), names.end(), "Boss");
        // With 90 draws at 1 in 20, no boss at all has a chance of about 1%; the fixed seed makes
        // the outcome repeat from run to run.
        EXPECT_EQ(bosses > 0, c.boss) << bosses;
        // The boss joins the ordinary zombies on its waves and does not replace them.
        EXPECT_GT(std::count(names.begin(), names.end(), "Walker"), 0);
    }
}

TEST_F(UpgradedWave, RunningChanceChoosesThePool) {
    for (float chance : {0.0f, 1.0f}) {
        // Wave 2 keeps the boss out, so the names show the choice between the two pools alone.
        open(R"(, "runningZombieChance": )" + std::to_string(chance) + R"(, "currentWave": 2)");
        // Wave 2 has 5 + 2 × 2 = 9 zombies, all out within ten seconds.
        f->simulate(10);
        for (const std::string& n : spawnedNames()) EXPECT_EQ(n, chance > 0 ? "Runner" : "Walker");
    }
}

TEST_F(UpgradedWave, EveryReportRefreshesTheKillLineAndTheTotal) {
    open();
    f->simulate(7.5);
    // Copied before the first report, so the loop does not depend on what ZombieKilled does to the
    // manager's own list.
    std::vector<GameObject*> wave;
    for (const Ref<GameObject>& z : manager->waveZombies()) wave.push_back(z.get());
    for (size_t i = 0; i < wave.size(); ++i) {
        manager->ZombieKilled(wave[i]);
        EXPECT_EQ(textsOf(*f, "/Canvas/Killed").back(), "Zombies Killed: " + std::to_string(i + 1) + "/7");
        EXPECT_EQ(textsOf(*f, "/Canvas/Total").back(), "Total Zombies Killed: " + std::to_string(i + 1));
    }
    // A zombie not of the wave (or reported again) raises the total only.
    manager->ZombieKilled(wave[0]);
    // A null report still counts: seven kills, one repeat and this one make the total 9, while the
    // wave's line stays at 7/7.
    manager->ZombieKilled(nullptr);
    EXPECT_EQ(textsOf(*f, "/Canvas/Killed").back(), "Zombies Killed: 7/7");
    EXPECT_EQ(textsOf(*f, "/Canvas/Total").back(), "Total Zombies Killed: 9");
}

TEST_F(UpgradedWave, KillsWhileSpawningCountOnlyTheZombiesAlreadyOut) {
    open();
    f->simulate(1.5);  // two out of seven
    manager->ZombieKilled(manager->waveZombies().front().get());
    // The second number is the full wave size, even though only two zombies have spawned.
    EXPECT_EQ(textsOf(*f, "/Canvas/Killed").back(), "Zombies Killed: 1/7");
}

TEST_F(UpgradedWave, AnEmptyWaveSoundsAtOnce) {
    // 0 + 2 × 0 gives a wave of no zombies, so there is no spawn to wait for.
    open(R"(, "baseZombiesPerWave": 0, "currentWave": 0)");
    f->frames(1);
    EXPECT_TRUE(f->records("spawn").empty());
    auto sounds = recordsWith(*f, "audio", "event", "oneshot");
    ASSERT_EQ(sounds.size(), 1u);
    // Exactly zero: the sound falls in the first frame, not one interval later.
    EXPECT_EQ(sounds[0].find("real")->asNumber(), 0.0);
}

TEST_F(UpgradedWave, ASetupThatCannotSpawnSaysSoOnceAndSpawnsNothing) {
    struct Case {
        const char* fields;
        const char* problem;
    };
    // The second case empties both pools and expects both problems joined in one line. The third
    // needs wave 5, where a boss may be drawn.
    for (Case c :
         {Case{R"(, "zombieSpawnPoints": [])", "zombieSpawnPoints is empty"},
          Case{R"(, "normalZombies": [], "runningZombies": [])", "normalZombies is empty, runningZombies is empty"},
          Case{R"(, "currentWave": 5, "bossZombie": null)", "bossZombie is not set"}}) {
        SCOPED_TRACE(c.fields);
        open(c.fields);
        // Time enough for a whole wave, so an error repeated at each spawn would show up in the
        // count.
        f->simulate(10);
        EXPECT_TRUE(f->records("spawn").empty());
        auto errors = f->logs(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // The line must name the component and its object, so that the faulty entry can be found
        // in the scene.
        EXPECT_NE(errors[0].find("UpgradedZombieWaveManager on /Manager"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    }
}

TEST_F(UpgradedWave, ListsEmptiedWhileSpawningEndTheWaveThereWithOneError) {
    open();
    // Spawns at 0, 1 and 2 are done, and the next is due at 3.
    f->simulate(2.5);  // three out
    // The list is emptied through an input event that sets a member by name, while the wave is
    // under way.
    InputEvent e;
    e.kind = InputEvent::Kind::Set;
    e.name = "/Manager";
    e.component = "UpgradedZombieWaveManager";
    e.member = "zombieSpawnPoints";
    e.value = Value::array();
    e.hasValue = true;
    applyInputEvent(f->world(), e);
    // Runs to 8.5 seconds, past the four spawns that were due at 3 to 6, so a wave that carried on
    // would show.
    f->simulate(6);
    EXPECT_EQ(f->records("spawn").size(), 3u);
    // The exact list proves both the wording and that the missed spawns gave one error between
    // them.
    EXPECT_EQ(
        f->logs(LogLevel::Error),
        std::vector<std::string>{"UpgradedZombieWaveManager on /Manager: cannot spawn: zombieSpawnPoints is empty"});
}
