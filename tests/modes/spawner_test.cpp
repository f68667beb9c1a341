// The box spawner: a fixed number of zombies, one per interval, each at a random place inside its
// box with a random heading, with the integer choices it hands the zombie (kept by Spawn).
#include <gtest/gtest.h>

#include <set>

#include "game/waves/Spwner.h"
#include "game/zombies/Zombie_CS.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// Runs the spawner in a world built anew by each open, and notes where every zombie stands in the
// frame it is first seen. Tests call open, then play, then check the notes or the trace. The notes
// matter because zombies have agents that move them, so a position read at the end would not show
// where they were placed. Calling play again continues the same world and adds to the same notes.
class BoxSpawner : public ::testing::Test {
protected:
    /// A fresh world: a floor with a nav mesh, the player far off, and a Spwner at (3, 0, 4);
    /// `fields` are further members of its entry, comma first (the walker template unless
    /// `Zombie` is among them).
    void open(const std::string& fields) {
        // The notes go together with the world they describe: `zombies` holds plain pointers into
        // it, and `seen` holds ids that a new world could give out again.
        fixture = std::make_unique<SceneFixture>();
        seen.clear(), zombies.clear(), placedAt.clear();
        // The search includes both quotes, so "ZombieMovementState" and its like do not match and
        // still get the default template. Only a member named exactly Zombie suppresses it, which
        // avoids the same key twice.
        const std::string templates =
            fields.find("\"Zombie\"") == std::string::npos ? R"(, "Zombie": ["templates/zombie_walker.json"])" : "";
        ASSERT_TRUE(f().loadSceneText(R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [80, 1, 80]}, {"type": "NavMeshSurface", "layers": [0]}]},
          {"name": "Player", "tag": "Player", "layer": 9, "position": [0, 0, -35], "components": [
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2}, {"type": "QorHealth"}]},
          {"name": "Box", "position": [3, 0, 4], "components": [{"type": "Spwner")" +
                                      templates + fields + "}]}]}"))
            << f().lastError();
    }
    /// Plays frames, noting every new zombie's place as it appears. Time stands still, so that
    /// zombies spawned each frame (Timer 0) are seen before their agents step apart.
    void play(double seconds, bool frozen = false) {
        // Spawning with Timer 0 needs no time to pass, so it goes on at scale 0. play does not set
        // the scale back; the tests that freeze time play just once.
        if (frozen) Time::setTimeScale(0);
        // The loop counts its own sixtieths, so the number of frames is the same with time frozen:
        // 1 s is about 60 frames.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            f().frames(1);
            // insert reports true only for an id not met before, so each zombie is noted once. The
            // two lists grow together, and index i means the same zombie in both.
            for (Zombie_CS* z : f().world().FindObjectsOfType<Zombie_CS>())
                if (seen.insert(z->gameObject()->instanceId()).second) {
                    zombies.push_back(z);
                    placedAt.push_back(z->transform().position());
                }
        }
    }
    SceneFixture& f() { return *fixture; }
    std::unique_ptr<SceneFixture> fixture;
    std::set<uint32_t> seen;
    std::vector<Zombie_CS*> zombies;
    std::vector<Vector3> placedAt;
};

}  // namespace

TEST_F(BoxSpawner, OnePerIntervalUpToTheNumberThenIdle) {
    open(R"(, "NumberOfZombies": 3, "Timer": 2)");
    // The third zombie is out soon after 4 s; the remaining 6 s would show a fourth.
    play(10);
    auto spawns = f().records("spawn");
    ASSERT_EQ(spawns.size(), 3u);
    const double expected[] = {1.0 / 60, 2 + 1.0 / 60, 4 + 2.0 / 60};  // an overshoot is not carried over
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(spawns[i].find("real")->asNumber(), expected[i], 1.5 / 60) << i;
    EXPECT_EQ(f().find("/Box")->GetComponent<Spwner>()->spawnedSoFar(), 3);
}

TEST_F(BoxSpawner, EveryZombieInsideTheBoxWithItsOwnHeading) {
    // Size is the full extent, centred on the spawner at (3, 0, 4): 4 wide gives x from 1 to 5,
    // and 6 deep gives z from 1 to 7. At one zombie a frame, 40 fit into the 60 frames played.
    open(R"(, "NumberOfZombies": 40, "Timer": 0, "Size": [4, 0, 6])");
    play(1, true);
    ASSERT_EQ(placedAt.size(), 40u);
    std::set<float> headings;
    for (size_t i = 0; i < placedAt.size(); ++i) {
        const Vector3 p = placedAt[i];
        // Height: the agent stands on the nav mesh's surface, a little above the floor.
        EXPECT_TRUE(p.x >= 1 && p.x <= 5 && std::abs(p.y) < 0.1f && p.z >= 1 && p.z <= 7)
            << p.x << " " << p.y << " " << p.z;
        headings.insert(zombies[i]->transform().rotation().eulerAngles().y);
    }
    // More than 30 of 40 leaves room for equal draws, while a shared heading would give a set of
    // one.
    EXPECT_GT(headings.size(), 30u);
}

TEST_F(BoxSpawner, AnEmptyBoxPlacesEveryZombieOnTheSpawner) {
    open(R"(, "NumberOfZombies": 5, "Timer": 0, "Size": [0, 0, 0])");
    play(0.2, true);
    ASSERT_EQ(placedAt.size(), 5u);
    // Height is left out, since the agent stands at the nav mesh's level and not exactly at 0.
    for (const Vector3& p : placedAt) EXPECT_EQ(Vector3(p.x, 0, p.z), Vector3(3, 0, 4));
}

// Each case sets all four choices and then looks at the integers in twenty zombies. The first
// named choice is not always 0: Hidden gives 1 and Unhidden 0, whereas Walk and Enable give 0.
TEST_F(BoxSpawner, ChoicesBecomeTheZombiesIntegers) {
    struct Case {
        const char* fields;
        int movement, attack, healthBar, destroy;  // -1: both values among the zombies
    };
    const Case cases[] = {
        {R"("ZombieMovementState": "Walk", "ZombieAttackActivationState": "Enable", "ZombieHealthBarState": "Hidden", "ZombieDestroyState": "Enable")",
         0, 0, 1, 0},
        {R"("ZombieMovementState": "Run", "ZombieAttackActivationState": "Disable", "ZombieHealthBarState": "Unhidden", "ZombieDestroyState": "Disable")",
         1, 1, 0, 1},
        {R"("ZombieMovementState": "Random", "ZombieAttackActivationState": "Random", "ZombieHealthBarState": "Random", "ZombieDestroyState": "Random")",
         -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        open(std::string(R"(, "NumberOfZombies": 20, "Timer": 0, )") + c.fields);
        play(0.5);
        ASSERT_EQ(zombies.size(), 20u);
        // Gathers one member over all zombies. A fixed choice must leave exactly that value, and a
        // random one must leave both 0 and 1. With even odds, twenty draws all alike have a chance
        // of 2 × (1/2)^20, about 1 in 520,000.
        auto check = [](const std::vector<Zombie_CS*>& zs, int want, auto get, const char* what) {
            std::set<int> values;
            for (Zombie_CS* z : zs) values.insert(get(*z));
            const std::set<int> expected = want < 0 ? std::set<int>{0, 1} : std::set<int>{want};
            EXPECT_EQ(values, expected) << what;
        };
        check(
            zombies, c.movement, [](const Zombie_CS& z) { return z.NumberMovment; }, "NumberMovment");
        check(
            zombies, c.attack, [](const Zombie_CS& z) { return z.NumberAttackActivation; }, "NumberAttackActivation");
        check(
            zombies, c.healthBar, [](const Zombie_CS& z) { return z.NumberHealth; }, "NumberHealth");
        check(
            zombies, c.destroy, [](const Zombie_CS& z) { return z.NumberDestroy; }, "NumberDestroy");
        for (Zombie_CS* z : zombies) EXPECT_TRUE(z->Spawn);
    }
}

TEST_F(BoxSpawner, HealthIsDrawnOnlyWhenAsked) {
    open(R"(, "NumberOfZombies": 10, "Timer": 0, "RandomHealth": true)");
    play(0.3);
    ASSERT_EQ(zombies.size(), 10u);
    std::set<float> healths;
    for (Zombie_CS* z : zombies) {
        EXPECT_TRUE(z->Health >= 5 && z->Health <= 100) << z->Health;
        // Staying within 5 to 100 would also hold for a constant, so the number of different
        // values is checked as well.
        healths.insert(z->Health);
    }
    EXPECT_GT(healths.size(), 5u);
}

TEST_F(BoxSpawner, WithoutRandomHealthTheTemplatesHealthStays) {
    open(R"(, "NumberOfZombies": 3, "Timer": 0)");
    play(0.2);
    ASSERT_EQ(zombies.size(), 3u);
    // Exactly the template's 100; a draw would almost surely give something else.
    for (Zombie_CS* z : zombies) EXPECT_EQ(z->Health, 100);
}

TEST_F(BoxSpawner, ASetupThatCannotSpawnSaysSoOnceAndSpawnsNothing) {
    struct Case {
        const char* fields;
        const char* error;
    };
    for (Case c :
         {Case{R"(, "NumberOfZombies": -1)", "Spwner on /Box: NumberOfZombies is -1, below 0; nothing spawned"},
          Case{R"(, "NumberOfZombies": 2, "Zombie": [])", "Spwner on /Box: cannot spawn: Zombie is empty"}}) {
        SCOPED_TRACE(c.fields);
        open(c.fields);
        // Three seconds are about 180 frames, so a complaint made in each frame would not pass as
        // the single expected error.
        play(3);
        EXPECT_TRUE(f().records("spawn").empty());
        EXPECT_EQ(f().logs(LogLevel::Error), std::vector<std::string>{c.error});
    }
}

TEST_F(BoxSpawner, AListEmptiedWhileSpawningStopsTheSpawnerWithOneError) {
    // Zombies appear in the first frame and about a second later; the third is due shortly after 2
    // s, when the list is already empty.
    open(R"(, "NumberOfZombies": 5, "Timer": 1)");
    play(1.5);  // two out
    f().find("/Box")->GetComponent<Spwner>()->Zombie.clear();
    // Three zombies are still owed and five more seconds allow a try for each. A single error
    // shows that the spawner gives up at the first failure, and the two zombies already out are
    // unaffected.
    play(5);
    EXPECT_EQ(zombies.size(), 2u);
    EXPECT_EQ(f().logs(LogLevel::Error), std::vector<std::string>{"Spwner on /Box: cannot spawn: Zombie is empty"});
}
