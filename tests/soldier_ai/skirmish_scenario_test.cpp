// The skirmish played through `horde sim --scene Skirmish` with input scripts, read back from
// its trace: a shot heard sends a soldier into cover, a soldier dies once, the soldiers' bursts
// wear the player down, and the player's death brings up the end panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/sim_run.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;

// Each test makes one complete run through play() and then judges it only by the trace records and
// logs in the result. object() and component() pick one object and one of its components out of a
// dump record.
class SkirmishScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folders apart when several tests run at the
        // same time.
        dir_ = fs::temp_directory_path() / ("horde_skirmish_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // GoogleTest calls this after a failed assertion in the test body as well, so the folder does
    // not outlive a failing test.
    void TearDown() override { fs::remove_all(dir_); }

    // `dumpAt` is a comma-separated list of seconds. The exit code is checked with EXPECT because
    // an ASSERT cannot be used in a function that returns a value; the result comes back even from
    // a failed run.
    SimRun play(double seconds, const std::string& input, const std::string& dumpAt = "") {
        std::string path = (dir_ / "input.json").string();
        // The stream is a temporary that closes at the end of this statement, so the script is
        // fully written before the run reads it.
        std::ofstream(path) << input;
        std::vector<std::string> args{"--scene", "Skirmish", "--seconds", std::to_string(seconds),
                                      "--input", path,       "--trace",   "-"};
        if (!dumpAt.empty()) args.insert(args.end(), {"--dump-at", dumpAt});
        SimRun r = runSim(args, dir_);
        EXPECT_EQ(r.code, 0) << r.err;
        return r;
    }

    /// The object at `path` in a dump record.
    static const Value* object(const Value& dump, const std::string& path) {
        // The record must be a dump, since its "objects" member is used unchecked. An unknown path
        // gives null, and the tests dereference the result directly, so they may only ask for
        // objects the scene has.
        const Value& objects = *dump.find("objects");
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].find("path")->asString() == path) return &objects[i];
        return nullptr;
    }
    // Gives the first component of the type, so a second one of the same type on an object would
    // not be seen.
    static const Value* component(const Value& object, const std::string& type) {
        const Value& list = *object.find("components");
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].find("type")->asString() == type) return &list[i];
        return nullptr;
    }

    // Holds the input script and is handed to the run as its directory; made in SetUp and removed
    // in TearDown.
    fs::path dir_;
};

// The shot is fired at 1 s. The dumps show the soldier just before it (0.9), half a second after
// it (1.5) and once it has had time to arrive (3.5); the run lasts 3.6 s so that the last dump
// falls inside it.
TEST_F(SkirmishScenario, AShotHeardFromAfarSendsTheSoldierRunningToCover) {
    // Soldier3 is made blind, so that only the shot can tell it; the alert reaches it.
    SimRun r = play(3.6, R"([
      {"t": 0, "set": "/Soldiers/Soldier3", "component": "StateController", "field": "viewRadius", "value": 1},
      {"t": 0, "set": "/GameController", "component": "AlertManagement", "field": "alertRadius", "value": 40},
      {"t": 1, "button": "Fire1", "down": true}, {"t": 1.1, "button": "Fire1", "down": false}])",
                    "0.9,1.5,3.5");
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 3u);
    // Both helpers return pointers into `dumps`, so the vector must stay unchanged while they are
    // in use.
    auto brain = [&](size_t i) { return component(*object(dumps[i], "/Soldiers/Soldier3"), "StateController"); };
    auto agent = [&](size_t i) { return component(*object(dumps[i], "/Soldiers/Soldier3"), "NavMeshAgent"); };
    EXPECT_EQ(brain(0)->find("currentState")->asString(), "Patrol");
    // A coverHash of -1 goes with a null CoverSpot: the soldier holds no cover yet. After the shot
    // the hash must differ from -1.
    EXPECT_EQ(brain(0)->find("coverHash")->asNumber(), -1);
    EXPECT_TRUE(brain(0)->find("CoverSpot")->isNull());

    EXPECT_EQ(brain(1)->find("currentState")->asString(), "TakeCover");
    EXPECT_NE(brain(1)->find("coverHash")->asNumber(), -1);
    const Value& spot = *brain(1)->find("CoverSpot");
    const Value& destination = *agent(1)->find("destination");
    // The comparison is exact on purpose: the agent must be sent to the chosen spot itself, not to
    // a point near it.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(spot[k].asNumber(), destination[k].asNumber());
    EXPECT_NEAR(agent(1)->find("speed")->asNumber(), 4.5, 1e-6) << "the graph's evade speed";

    // Two seconds pass between the second and third dumps, enough for about 9 units at a speed of
    // 4.5.
    EXPECT_EQ(brain(2)->find("currentState")->asString(), "InCover");
}

// Health is set to 30, then 0, then -10. The last value strikes a soldier that is already dead and
// must cause neither a second death nor another change of the billboard; the dump at 3.5 s comes
// after all three.
TEST_F(SkirmishScenario, ASoldierWhoseHealthRunsOutDiesOnceAndItsBillboardHides) {
    SimRun r = play(4, R"([
      {"t": 1, "set": "/Soldiers/Soldier3", "component": "EnemyHealth", "field": "health", "value": 30},
      {"t": 2, "set": "/Soldiers/Soldier3", "component": "EnemyHealth", "field": "health", "value": 0},
      {"t": 3, "set": "/Soldiers/Soldier3", "component": "EnemyHealth", "field": "health", "value": -10}])",
                    "3.5");
    std::vector<std::pair<double, bool>> shown;
    for (const Value& a : r.records("active"))
        if (a.find("object")->asString() == "/Soldiers/Soldier3/HealthBillboard")
            shown.emplace_back(a.find("time")->asNumber(), a.find("active")->asBool());
    ASSERT_EQ(shown.size(), 3u);  // hidden at start, shown by the hit, hidden at death
    EXPECT_FALSE(shown[0].second);
    EXPECT_TRUE(shown[1].second);
    EXPECT_NEAR(shown[1].first, 1, 0.05);
    EXPECT_FALSE(shown[2].second);
    EXPECT_NEAR(shown[2].first, 2, 0.05);

    auto logs = r.logTexts();
    // Health was at or below zero twice, yet the death may be logged only once.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Soldier down: Soldier3"), 1);
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 1u);
    const Value& soldier = *object(dumps[0], "/Soldiers/Soldier3");
    EXPECT_TRUE(component(soldier, "EnemyHealth")->find("dead")->asBool());
    EXPECT_FALSE(component(soldier, "StateController")->find("aiActive")->asBool());
}

// The axis is held from 0.5 to 3.5 s, a walk of three seconds. The first dump is taken as it ends,
// with health still full, and the second after 16 more seconds of standing still.
TEST_F(SkirmishScenario, APlayerStandingInTheOpenLosesHealthToTheBursts) {
    // Walk up the yard into the soldiers' sight and stand there.
    SimRun r = play(20, R"([{"t": 0.5, "axis": "Vertical", "value": 1}, {"t": 3.5, "axis": "Vertical", "value": 0}])",
                    "3.5,19.5");
    auto dumps = r.records("dump");
    auto health = [&](size_t i) {
        return component(*object(dumps[i], "/Player"), "QorHealth")->find("Health")->asNumber();
    };
    EXPECT_EQ(health(0), 100);
    EXPECT_LT(health(1), 100);
    EXPECT_GT(health(1), 0) << "far off, most shots miss";
    int shots = 0;
    // The comparison adds 1 for each matching clip. The script presses no fire button, so the
    // shots counted are the soldiers'.
    for (const Value& a : r.records("audio")) shots += a.find("clip")->asString() == "gunshot";
    EXPECT_GT(shots, 10);
}

// Health is set to zero directly, so the result does not depend on how well the soldiers shoot.
TEST_F(SkirmishScenario, ThePlayersDeathStopsTimeAndShowsTheEndPanel) {
    SimRun r = play(4, R"([{"t": 1, "set": "/Player", "component": "QorHealth", "field": "Health", "value": 0}])");
    auto logs = r.logTexts();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Skirmish over: You died"), logs.end());
    bool panel = false;
    for (const Value& a : r.records("active"))
        panel |= a.find("object")->asString() == "/Canvas/EndPanel" && a.find("active")->asBool();
    EXPECT_TRUE(panel);
    bool title = false;
    for (const Value& t : r.records("text")) title |= t.find("text")->asString() == "You died";
    EXPECT_TRUE(title);
    auto scale = r.records("timescale");
    // back() on an empty vector is undefined, so the test has to stop here if no record was made.
    ASSERT_FALSE(scale.empty());
    // Only the last change of time scale counts: time must still be stopped when the run ends.
    EXPECT_EQ(scale.back().find("value")->asNumber(), 0);
}

TEST_F(SkirmishScenario, ThePauseMenuWorksByKeysDownToQuit) {
    // Escape pauses with the focus on RESUME; three steps down is QUIT, and Return presses it.
    std::string script = R"([{"t": 1, "key": "Escape", "down": true}, {"t": 1.02, "key": "Escape", "down": false})";
    // Each press is released 0.02 s later, before the next begins (down at 1.5, up at 1.52, down
    // at 1.6), so the menu sees three separate presses and not one long hold.
    for (double t : {1.5, 1.6, 1.7})
        script += R"(, {"t": )" + std::to_string(t) + R"(, "key": "DownArrow", "down": true}, {"t": )" +
                  std::to_string(t + 0.02) + R"(, "key": "DownArrow", "down": false})";
    script += R"(, {"t": 2, "key": "Return", "down": true}, {"t": 2.02, "key": "Return", "down": false}])";
    SimRun r = play(3, script);
    auto logs = r.logTexts();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Quit requested"), logs.end());
    // The run was asked for 3 seconds, so a last record at about 2 shows that the Return press
    // ended it early.
    EXPECT_NEAR(r.records().back().find("real")->asNumber(), 2, 0.02) << "the run ends with the quitting frame";
}

}  // namespace
}  // namespace horde::test
