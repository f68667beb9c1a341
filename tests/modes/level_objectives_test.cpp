// Level objectives: one level object shown at a time, the objective line, the win report, level
// advances capped at index 4, kills counted for the active level only, the two counting
// utilities, and the trigger's messages to the kit's game mode above it.
#include <gtest/gtest.h>

#include "game/levels/LevelUtils.h"
#include "game/levels/QuestManagerScript.h"
#include "platform/kit.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// Builds a quest manager over any number of small levels, then drives it by calling KilledAZombie
// and NextLevel directly. Results are read from the latest objective text, the count of win
// messages in the log and the active flags of the level objects. Most of these tests play no
// frames, since the manager answers within the call. Scenes that the builder cannot express, such
// as a missing level, a trigger or real zombies, are loaded by the free-standing tests further
// down.
class Levels : public ::testing::Test {
protected:
    /// Level objects L1… with the given numbers of children (all hidden but as the manager
    /// shows them); `fields` are further members of the manager's entry, comma first.
    void open(const std::vector<int>& sizes, const std::string& fields = "") {
        // Two strings grow side by side: the level objects themselves and the list of paths the
        // manager holds. Index i becomes "L" + (i + 1), so index 0 is /Levels/L1. With no sizes
        // both stay empty and the scene is still valid JSON.
        std::string levels, refs;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const std::string name = "L" + std::to_string(i + 1);
            levels += std::string(i ? "," : "") + R"({"name": ")" + name + R"(", "active": false, "children": [)";
            for (int z = 0; z < sizes[i]; ++z)
                levels +=
                    std::string(z ? "," : "") + R"({"name": "Z)" + std::to_string(z) + R"(", "tag": "ZombieTag"})";
            levels += "]}";
            refs += std::string(i ? ", " : "") + "\"/Levels/" + name + "\"";
        }
        ASSERT_TRUE(f.loadSceneText(R"({"objects": [
          {"name": "Levels", "children": [)" +
                                    levels + R"(]},
          {"name": "Objective", "components": [{"type": "Text"}]},
          {"name": "Quest", "components": [{"type": "QuestManagerScript", "LevelsGameObjects": [)" +
                                    refs + R"(], "ObjectiveText": "/Objective")" + fields + "}]}]}"))
            << f.lastError();
        quest = f.find("/Quest")->GetComponent<QuestManagerScript>();
    }
    // Needs at least one text record; loading the scene already produces the first.
    std::string line() { return textsOf(f, "/Objective").back(); }
    // `level` is the displayed number, one more than the zero-based currentLevel.
    static std::string objective(int level, int killed, int of) {
        return "Objective: Level " + std::to_string(level) + "\nZombies Killed: " + std::to_string(killed) + " / " +
               std::to_string(of);
    }
    // Counts since the load and over all levels, so a win on an earlier level is still included
    // later.
    int wins() {
        auto infos = f.logs(LogLevel::Info);
        return static_cast<int>(std::count(infos.begin(), infos.end(), "You Win!"));
    }
    SceneFixture f;
    QuestManagerScript* quest = nullptr;
};

}  // namespace

TEST_F(Levels, TheFirstLevelIsShownWithItsObjectiveAndItsLastKillWins) {
    open({4, 6, 8});
    EXPECT_TRUE(f.find("/Levels/L1")->activeSelf());
    EXPECT_FALSE(f.find("/Levels/L2")->activeSelf());
    EXPECT_EQ(line(), objective(1, 0, 4));
    // A null zombie is counted for the active level without any question of where it belongs,
    // which lets the tests count kills without real zombies.
    for (int k = 1; k <= 3; ++k) quest->KilledAZombie(nullptr);
    EXPECT_EQ(line(), objective(1, 3, 4));
    EXPECT_EQ(wins(), 0);
    quest->KilledAZombie(nullptr);
    EXPECT_EQ(wins(), 1);
    quest->KilledAZombie(nullptr);  // the condition still holds
    // The win is reported on each kill at or above the total, not just on reaching it: 4 of 4
    // reports, and 5 of 4 reports again. The count is not held at the total either.
    EXPECT_EQ(wins(), 2);
    EXPECT_EQ(line(), objective(1, 5, 4));
}

TEST_F(Levels, AnAdvanceShowsTheNextLevelAndCountsAfresh) {
    open({2, 3});
    quest->KilledAZombie(nullptr);
    quest->KilledAZombie(nullptr);
    // Index 0 becomes 1, the kills go from 2 back to 0 and the total becomes L2's three children.
    quest->NextLevel();
    EXPECT_EQ(quest->currentLevel, 1);
    EXPECT_TRUE(f.find("/Levels/L2")->activeSelf());
    EXPECT_EQ(line(), objective(2, 0, 3));
    // Two of three is no win. Had level 1's two kills been carried over, the count would be 4 of 3
    // and a second win would be logged.
    for (int k = 0; k < 2; ++k) quest->KilledAZombie(nullptr);
    EXPECT_EQ(wins(), 1);  // only level 1's
}

TEST_F(Levels, AdvancesStopAtIndexFour) {
    // Seven levels, so that the stop at index 4 cannot come from running out of list.
    open({1, 1, 1, 1, 1, 1, 1});
    std::vector<int> reached;
    for (int i = 0; i < 6; ++i) {
        quest->NextLevel();
        reached.push_back(quest->currentLevel);
    }
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    EXPECT_FALSE(f.find("/Levels/L6")->activeSelf());
    // Index 4 is displayed as level 5, and the advances that go nowhere leave its count at 0 of 1.
    EXPECT_EQ(line(), objective(5, 0, 1));
}

TEST_F(Levels, PastTheLastLevelObjectNothingIsShownAndTheCountIsZero) {
    // Starts on the last of three levels. The advance still goes to index 3, because it is bounded
    // by index 4 and not by the length of the list.
    open({1, 1, 1}, R"(, "currentLevel": 2)");
    quest->NextLevel();
    EXPECT_EQ(quest->currentLevel, 3);
    EXPECT_EQ(line(), objective(3, 0, 1));  // unchanged
    quest->KilledAZombie(nullptr);
    // The advance left the old text standing; this kill rewrites it for the fourth level, which
    // has no object and so a total of 0. One kill against 0 meets the win condition at once.
    EXPECT_EQ(line(), objective(4, 1, 0));
    EXPECT_EQ(wins(), 1);
}

TEST_F(Levels, OnlyTheActiveLevelsZombiesCount) {
    open({2, 2});
    // L2 is hidden, yet its zombie can be found and reported. It is turned down because it belongs
    // to another level than the active one, and the text keeps its 0 of 2.
    quest->KilledAZombie(f.find("/Levels/L2/Z0"));  // a zombie of the next level
    EXPECT_EQ(line(), objective(1, 0, 2));
    quest->KilledAZombie(f.find("/Levels/L1/Z0"));
    EXPECT_EQ(line(), objective(1, 1, 2));
}

TEST_F(Levels, AZombieRemovedFromItsLevelLowersTheCount) {
    open({3});
    quest->KilledAZombie(f.find("/Levels/L1/Z0"));
    // The total follows the children the level has now: 1 of 3 before the removal, then 2 of 2
    // with the next kill, which therefore wins. The frame in between lets the removal happen
    // before the count is taken.
    f.world().Destroy(f.find("/Levels/L1/Z0"));
    f.frames(1);
    quest->KilledAZombie(nullptr);
    EXPECT_EQ(line(), objective(1, 2, 2));
    EXPECT_EQ(wins(), 1);
}

TEST_F(Levels, NoLevelsIsOneErrorAndAnEmptyObjective) {
    open({});
    EXPECT_EQ(f.logs(LogLevel::Error),
              std::vector<std::string>{"QuestManagerScript on /Quest: LevelsGameObjects is empty; no level to play"});
    EXPECT_EQ(line(), objective(1, 0, 0));
    // Both calls must cope with an empty list, and neither may add to the error from the load.
    quest->NextLevel();
    quest->KilledAZombie(nullptr);
    EXPECT_EQ(f.logs(LogLevel::Error).size(), 1u);
}

// The null entry sits at index 1, where the quest starts. It counts as a level with 0 zombies, so
// the first kill makes 1 of 0 and wins. The valid level at index 0 stays hidden because it is not
// the active one.
TEST(LevelsMissing, AMissingLevelIsOneErrorAndItsFirstKillWinsIt) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
      {"name": "L1", "active": false, "children": [{"name": "Z0"}]},
      {"name": "Objective", "components": [{"type": "Text"}]},
      {"name": "Quest", "components": [{"type": "QuestManagerScript", "LevelsGameObjects": ["/L1", null],
        "ObjectiveText": "/Objective", "currentLevel": 1}]}]})"))
        << f.lastError();
    EXPECT_EQ(f.logs(LogLevel::Error),
              std::vector<std::string>{
                  "QuestManagerScript on /Quest: LevelsGameObjects has a missing entry; that level has no zombies"});
    EXPECT_FALSE(f.find("/L1")->activeSelf());
    f.find("/Quest")->GetComponent<QuestManagerScript>()->KilledAZombie(nullptr);
    EXPECT_EQ(textsOf(f, "/Objective").back(), "Objective: Level 2\nZombies Killed: 1 / 0");
    auto infos = f.logs(LogLevel::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "You Win!"), 1);
}

TEST(LevelUtilsCounts, ChildrenAndTaggedChildren) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
      {"name": "Utils", "components": [{"type": "LevelUtils"}]},
      {"name": "Level", "children": [{"name": "A", "tag": "ZombieTag"}, {"name": "B", "tag": "ZombieTag"}, {"name": "C"}]}]})"))
        << f.lastError();
    const LevelUtils* utils = f.find("/Utils")->GetComponent<LevelUtils>();
    // Only the children tagged ZombieTag count here, A and B but not C.
    EXPECT_EQ(utils->CalculateNumOfZombies(f.find("/Level")), 2);
    // All three children count whatever their tag, and the 7 passed along does not show in the
    // result.
    EXPECT_EQ(utils->CalculateNumOfZombiesToKill(f.find("/Level"), 7), 3);
    EXPECT_EQ(utils->CalculateNumOfZombies(nullptr), 0);
}

// Moves a body by hand into a trigger box that reaches from x = -1 to 1 and compares the messages
// received two parents up with the number of steps spent inside. The same walk with an untagged
// body must send nothing.
TEST(LevelTriggerMessages, ThePlayerEnteringTogglesOnceAndStayingChecksEveryStep) {
    struct Case {
        const char* tag;
        bool counts;
    };
    for (Case c : {Case{"Player", true}, Case{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        // A new world for each case, so both counters start from zero.
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(std::string(R"({"objects": [
          {"name": "Mode", "components": [{"type": "LightGunShooterGameManagement"}], "children": [
            {"name": "Zone", "children": [
              {"name": "Trigger", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "LevelTrigger"}]}]}]},
          {"name": "Walker", "tag": ")") +
                                    c.tag + R"(", "position": [-4, 0, 0], "components": [
            {"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody", "isKinematic": true}]}]})"))
            << f.lastError();
        GameObject* walker = f.find("/Walker");
        const auto* mode = f.find("/Mode")->GetComponent<LightGunShooterGameManagement>();
        int stepsInside = 0;
        // The body has a radius of 0.25 and so touches the box from x = -1.25 on. The limit is
        // 0.01 and not 0, because adding 0.1f repeatedly does not land exactly on 0.
        for (float x = -4; x <= 0.01f; x += 0.1f) {
            walker->transform().setPosition(Vector3(x, 0, 0));
            f.frames(1, 50);
            // Counts frames from the one that toggled, that one included. If the toggle comes at x
            // = -1.2, the walk to 0 gives 13; the ten still frames make it 23, and 22 checks are
            // expected.
            stepsInside += mode->LevelsToggled > 0;
        }
        f.frames(10, 50);
        stepsInside += 10;
        EXPECT_EQ(mode->LevelsToggled, c.counts ? 1 : 0);
        // Entered the step the spheres touched; a check in every step after it.
        EXPECT_EQ(mode->LevelChecks, c.counts ? stepsInside - 1 : 0);
        EXPECT_TRUE(f.logs(LogLevel::Error).empty());
    }
}

// Runs the whole chain with real zombies: damage kills Z1, its ZombieDeathEvent calls the method
// named in the scene's OnDeath entry, and the quest rewrites its text. Z2 has no such event and is
// there to make the total 2.
TEST(ZombieDeathEvents, AZombiesDeathReportsItOnceToTheQuest) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}, {"type": "NavMeshSurface", "layers": [0]}]},
      {"name": "Player", "tag": "Player", "layer": 9, "position": [0, 0, -15], "components": [
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2}, {"type": "QorHealth"}]},
      {"name": "Level", "children": [
        {"template": "templates/zombie_walker.json", "name": "Z1", "position": [3, 0, 5], "tag": "ZombieTag",
         "components": [{"type": "ZombieDeathEvent", "OnDeath": [{"target": "/Quest", "component": "QuestManagerScript", "method": "KilledAZombie"}]}]},
        {"template": "templates/zombie_walker.json", "name": "Z2", "position": [-3, 0, 5], "tag": "ZombieTag"}]},
      {"name": "Objective", "components": [{"type": "Text"}]},
      {"name": "Stray", "components": [{"type": "ZombieDeathEvent"}]},
      {"name": "Quest", "components": [{"type": "QuestManagerScript", "LevelsGameObjects": ["/Level"], "ObjectiveText": "/Objective"}]}]})"))
        << f.lastError();
    f.frames(2);
    // 500 is well over the walker template's health of 100, so one hit kills.
    f.find("/Level/Z1")->SendMessage("EnemyDamage", 500.0f);
    f.simulate(0.5);
    f.find("/Level/Z1")->SendMessage("EnemyDamage", 500.0f);  // the dead are not counted again
    f.simulate(0.5);
    // The full history is compared, not just the last line, so a second report from the dead
    // zombie would appear as an extra entry.
    EXPECT_EQ(textsOf(f, "/Objective"), (std::vector<std::string>{"Objective: Level 1\nZombies Killed: 0 / 2",
                                                                  "Objective: Level 1\nZombies Killed: 1 / 2"}));
    EXPECT_EQ(f.logs(LogLevel::Error),
              std::vector<std::string>{"ZombieDeathEvent on /Stray: the object has no Zombie_CS; switched off"});
}
