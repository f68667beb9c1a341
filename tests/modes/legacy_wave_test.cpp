// The legacy wave script: a whole wave at once, a spawn effect for each zombie at its own point,
// the wave over when its zombies are reported or gone, a pause, then a larger wave.
#include <gtest/gtest.h>

#include "game/waves/oldwavescript.h"
#include "support/json_members.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// Each test loads a small scene whose script object runs the waves, plays a stretch of simulated
// time, then compares trace records with a timeline worked out by hand. Spawn, audio, text and
// destroy records carry the evidence, so the script is touched directly only to list its zombies
// and to report kills. Time adds up over successive simulate calls, so each expected moment counts
// from the load and not from the latest call.
class LegacyWave : public ::testing::Test {
protected:
    // The templates are written before the load because the scene refers to them by path. `fields`
    // starts with a comma and may name a member the defaults also set, as the empty-lists test
    // does.
    void open(const std::string& fields = "") {
        f.writeFile("templates/walker.json", R"({"name": "Walker"})");
        f.writeFile("templates/puff.json", R"({"name": "Puff", "components": [
            {"type": "ParticleSystem", "playOnAwake": false, "duration": 0.2, "startLifetime": 0.3}]})");
        ASSERT_TRUE(f.loadSceneText(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -3], "components": [{"type": "Camera"}]},
          {"name": "Points", "children": [{"name": "A", "position": [6, 0, 0]}, {"name": "B", "position": [-6, 0, 0]}]},
          {"name": "Wave", "components": [{"type": "Text"}]},
          {"name": "Script", "components": [{"type": "oldwavescript", )" +
                                    membersWith({{"zombieSpawnPoints", R"(["/Points/A", "/Points/B"])"},
                                                 {"zombiePrefabs", R"(["templates/walker.json"])"},
                                                 {"waveText", R"("/Wave")"},
                                                 {"spawnEffect", R"("templates/puff.json")"},
                                                 {"waveStartSound", R"("wave_start")"}},
                                                fields) +
                                    "}]}]}"))
            << f.lastError();
        script = f.find("/Script")->GetComponent<oldwavescript>();
    }
    // Matches by substring and keeps the order of the records, so back() is the latest spawn.
    std::vector<Value> spawnsOf(const std::string& name) {
        std::vector<Value> out;
        for (Value& s : f.records("spawn"))
            if (s.find("object")->asString().find(name) != std::string::npos) out.push_back(std::move(s));
        return out;
    }
    SceneFixture f;
    oldwavescript* script = nullptr;
};

}  // namespace

TEST_F(LegacyWave, TheWholeWaveAtOnceEachWithItsEffectThenAPauseAndALargerWave) {
    open();
    // Stops 0.05 s after the spawns at 1 s, while the effects (0.2 s of play, 0.3 s of particle
    // life) still exist and can be looked up by id.
    f.simulate(1.05);
    auto walkers = spawnsOf("Walker");
    ASSERT_EQ(walkers.size(), 5u);
    for (const Value& s : walkers) EXPECT_NEAR(s.find("real")->asNumber(), 1.0, 1e-6);
    // Each effect plays where its zombie stands.
    std::vector<float> effectsAt, zombiesAt;
    for (const Value& s : spawnsOf("Puff"))
        effectsAt.push_back(
            f.world().FindById(static_cast<uint32_t>(s.find("id")->asNumber()))->transform().position().x);
    for (const Ref<GameObject>& z : script->waveZombies()) zombiesAt.push_back(z->transform().position().x);
    // The two lists come in unrelated orders, so they are compared sorted. The points differ only
    // in x, and the walker template has no components to move it, so exact equality holds.
    std::sort(effectsAt.begin(), effectsAt.end());
    std::sort(zombiesAt.begin(), zombiesAt.end());
    EXPECT_EQ(effectsAt, zombiesAt);
    f.simulate(0.45);
    // One sound for the whole wave, at time 0: it marks the start of the wave, a second before the
    // zombies.
    auto oneshots = recordsWith(f, "audio", "event", "oneshot");
    ASSERT_EQ(oneshots.size(), 1u);
    EXPECT_EQ(oneshots[0].find("real")->asNumber(), 0.0);

    // Three reported, two simply removed: the wave is over.
    std::vector<GameObject*> wave;
    // The pointers are copied before any report, so indices 0 to 4 keep their meaning whatever
    // ZombieKilled does to the script's list.
    for (const Ref<GameObject>& z : script->waveZombies()) wave.push_back(z.get());
    for (int i = 0; i < 3; ++i) script->ZombieKilled(wave[i]);
    f.world().Destroy(wave[3]);
    f.world().Destroy(wave[4]);
    f.simulate(1);
    const double cleared = 1.5 + 1.0 / 60;  // seen by the script in the next frame
    // The pause of timeBetweenWaves (5 s), then "Wave 2", the sound, and 1 s later 5 + 2 × 2.
    EXPECT_EQ(textsOf(f, "/Wave"), (std::vector<std::string>{"Wave 1"}));
    f.simulate(5.5);
    EXPECT_NEAR(textAt(f, "/Wave", "Wave 2"), cleared + 5, 0.05);
    f.simulate(1);
    auto all = spawnsOf("Walker");
    // Wave 2 brings 5 + 2 × 2 = 9 walkers on top of the first five, 14 records in all.
    ASSERT_EQ(all.size(), 5u + 9u);
    EXPECT_NEAR(all.back().find("real")->asNumber(), cleared + 6, 0.05);
    // Played-out effects do not pile up.
    size_t effectsGone = 0;
    for (const Value& d : f.records("destroy"))
        effectsGone += d.find("object")->asString().find("Puff") != std::string::npos;
    // Only the first wave's five are required; the second wave's effects may or may not be
    // counted.
    EXPECT_GE(effectsGone, 5u);
}

TEST_F(LegacyWave, AnEmptyWaveEndsAtOnceAndTheNextHoldsFour) {
    // Wave 1 starts at 0, spawns nothing at 1 s and is over there; 5 s of pause put wave 2 at 6 s
    // and its 0 + 2 × 2 = 4 walkers at 7 s.
    open(R"(, "zombiesToSpawn": 0)");
    f.simulate(6.5);
    EXPECT_TRUE(f.records("spawn").empty());
    EXPECT_EQ(recordsWith(f, "audio", "event", "oneshot").size(), 2u);  // waves 1 and 2 began
    EXPECT_NEAR(textAt(f, "/Wave", "Wave 2"), 6.0, 0.05);
    f.simulate(1);
    EXPECT_EQ(spawnsOf("Walker").size(), 4u);
}

TEST_F(LegacyWave, EmptyListsSayWhichOnceAndSpawnNothing) {
    open(R"(, "zombieSpawnPoints": [], "zombiePrefabs": [])");
    // Twice the 6 s between the starts of two empty waves, so an error repeated for each wave
    // would show.
    f.simulate(12);
    EXPECT_TRUE(f.records("spawn").empty());
    auto errors = f.logs(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "oldwavescript on /Script: cannot spawn: zombieSpawnPoints is empty, zombiePrefabs is empty");
}
