// The wave scene through `horde sim`: a script that damages every zombie of wave 1 clears the
// wave, the kills are logged 1 to 5 as the zombies die, and wave 2 comes on time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;
namespace fs = std::filesystem;

namespace {

class WaveScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("horde_zombie_scenario_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

double real(const Value& record) { return record.find("real")->asNumber(); }

// The zombies among the copies (a cleared wave also drops ammunition boxes).
std::vector<Value> zombieSpawns(const SimRun& run) {
    std::vector<Value> zombies;
    for (const Value& spawn : run.records("spawn"))
        if (const Value* t = spawn.find("template"); t && t->asString().find("zombie") != std::string::npos)
            zombies.push_back(spawn);
    return zombies;
}

}  // namespace

TEST_F(WaveScenario, DamagingEveryZombieOfWaveOneClearsItAndWaveTwoComesOnTime) {
    // The copies' ids are the same in every run of this scene and seed: read them off a first run.
    SimRun first = runSim({"--scene", "2", "--seconds", "21.5", "--trace", "-"}, dir_);
    ASSERT_EQ(first.code, 0) << first.err;
    std::vector<Value> wave1 = zombieSpawns(first);
    ASSERT_EQ(wave1.size(), 5u);

    std::string script = "[";
    for (size_t i = 0; i < wave1.size(); ++i)
        script += std::string(i ? "," : "") + R"({"t": 22, "send": "#)" +
                  std::to_string(static_cast<int64_t>(wave1[i].find("id")->asNumber())) +
                  R"(", "message": "EnemyDamage", "value": 150})";
    script += "]";
    std::string input = (dir_ / "wave1.json").string();
    std::ofstream(input) << script;

    SimRun r = runSim({"--scene", "2", "--seconds", "40", "--input", input, "--trace", "-"}, dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    for (const Value& e : r.records("log"))
        EXPECT_NE(e.find("level")->asString(), "error") << e.find("text")->asString();

    // The kills, logged as the zombies die (the frame after the damage), in order.
    std::vector<std::string> kills;
    double lastKill = 0;
    for (const Value& e : r.records("log")) {
        const std::string& text = e.find("text")->asString();
        if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') {
            kills.push_back(text);
            lastKill = real(e);
            EXPECT_NEAR(real(e), 22.0, 0.05);
        }
    }
    EXPECT_EQ(kills, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // Wave 2: the countdown starts at once, and five new zombies come timeBetweenWaves (15 s) plus
    // the wave's 1 s start after the wave was cleared.
    std::vector<Value> spawns = zombieSpawns(r);
    ASSERT_EQ(spawns.size(), 10u);
    for (size_t i = 5; i < spawns.size(); ++i) EXPECT_NEAR(real(spawns[i]), lastKill + 16.0, 0.05);
    bool countdown = false;
    for (const Value& t : r.records("text"))
        if (t.find("text")->asString() == "Next Wave in 15" && real(t) > 21) {
            countdown = true;
            EXPECT_NEAR(real(t), lastKill, 0.05);
        }
    EXPECT_TRUE(countdown);
    // The bodies go 5 to 8 s after their deaths.
    std::vector<Value> removed = r.records("destroy");
    ASSERT_EQ(removed.size(), 5u);
    for (const Value& d : removed) {
        EXPECT_GE(real(d), lastKill + 5.0 - 0.05);
        EXPECT_LE(real(d), lastKill + 8.0 + 0.05);
    }
}
