// The three mode scenes played by `horde sim` with input scripts: the upgraded wave's spawns a
// second apart and its kill texts, the legacy waves' pause and the box spawner's zombies inside
// their box, and the level mode from level 1 to the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;

namespace {

class ModeScenes : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/horde-modes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// `horde sim` of a scene for `seconds` with `events` (input script entries), trace kept.
    SimRun play(const std::string& scene, double seconds, const std::vector<std::string>& events = {},
                const std::string& dumpAt = "") {
        std::string script = "[";
        for (size_t i = 0; i < events.size(); ++i) script += (i ? ",\n" : "") + events[i];
        std::ofstream(dir / "input.json") << script << "]";
        std::vector<std::string> args = {
            "--scene", scene, "--seconds", std::to_string(seconds), "--input", (dir / "input.json").string(),
            "--trace", "-"};
        if (!dumpAt.empty()) args.insert(args.end(), {"--dump-at", dumpAt});
        SimRun r = runSim(args, dir);
        EXPECT_EQ(r.code, 0) << r.err;
        return r;
    }
    /// An "EnemyDamage" that kills, sent to the object with `id` at `t`.
    static std::string kill(double t, int64_t id) {
        return R"({"t":)" + std::to_string(t) + R"(,"send":"#)" + std::to_string(id) +
               R"(","message":"EnemyDamage","value":10000})";
    }
    static std::string killAt(double t, const std::string& path) {
        return R"({"t":)" + std::to_string(t) + R"(,"send":")" + path + R"(","message":"EnemyDamage","value":10000})";
    }
    static std::vector<std::string> textsOf(const SimRun& r, const std::string& object) {
        std::vector<std::string> out;
        for (const Value& t : r.records("text"))
            if (t.find("object")->asString() == object) out.push_back(t.find("text")->asString());
        return out;
    }
    /// Spawn records of copies whose name is one of `names`.
    static std::vector<Value> spawnsNamed(const SimRun& r, const std::vector<std::string>& names) {
        std::vector<Value> out;
        for (Value& s : r.records("spawn"))
            if (std::find(names.begin(), names.end(), s.find("object")->asString().substr(1)) != names.end())
                out.push_back(std::move(s));
        return out;
    }
    static int64_t idOf(const Value& record) { return static_cast<int64_t>(record.find("id")->asNumber()); }
    static double realOf(const Value& record) { return record.find("real")->asNumber(); }

    std::filesystem::path dir;
};

const std::vector<std::string> kWaveZombies = {"Walker", "Runner", "Boss"};

}  // namespace

TEST_F(ModeScenes, TheUpgradedWaveSpawnsOneASecondAndCountsEveryKill) {
    const SimRun seen = play("UpgradedMode", 15.5);
    auto spawns = spawnsNamed(seen, kWaveZombies);
    ASSERT_EQ(spawns.size(), 15u);  // wave 5: 5 + 2 × 5
    for (size_t i = 0; i < spawns.size(); ++i) EXPECT_NEAR(realOf(spawns[i]), double(i), 1e-6) << i;
    EXPECT_EQ(textsOf(seen, "/Canvas/WaveText"), std::vector<std::string>{"Wave 5"});

    // Each zombie shot dead half a second after it appears.
    std::vector<std::string> events;
    for (const Value& s : spawns) events.push_back(kill(realOf(s) + 0.5, idOf(s)));
    const SimRun played = play("UpgradedMode", 16, events);
    std::vector<std::string> line = {"Zombies Killed: 0"}, total;
    for (int k = 1; k <= 15; ++k) {
        line.push_back("Zombies Killed: " + std::to_string(k) + "/15");
        total.push_back("Total Zombies Killed: " + std::to_string(k));
    }
    EXPECT_EQ(textsOf(played, "/Canvas/ZombiesKilledText"), line);
    EXPECT_EQ(textsOf(played, "/Canvas/TotalZombiesKilled"), total);
    for (const std::string& log : played.logTexts()) EXPECT_EQ(log.find("error"), std::string::npos) << log;
}

TEST_F(ModeScenes, TheLegacyWavesPauseAndTheBoxSpawnerKeepsToItsBox) {
    const std::vector<std::string> names = {"Walker", "Runner"};
    // Wave 1 (three zombies at 1 s) shot at 1.5 s; wave 2 follows 5 s after it is cleared.
    auto wave1 = spawnsNamed(play("LegacyMode", 2), names);
    ASSERT_EQ(wave1.size(), 3u);
    std::vector<std::string> events;
    for (const Value& s : wave1) events.push_back(kill(1.5, idOf(s)));
    auto waves = spawnsNamed(play("LegacyMode", 8, events), names);
    ASSERT_EQ(waves.size(), 3u + 7u);  // 3 + 2 × 2
    for (size_t i = 3; i < waves.size(); ++i) {
        EXPECT_NEAR(realOf(waves[i]), 1.5 + 5 + 1, 0.1);
        events.push_back(kill(8, idOf(waves[i])));  // keep the player alive for the spawner
    }

    // The spawner's six zombies, one each 4 s: seen in the frame each one appears.
    const SimRun first = play("LegacyMode", 22, events);
    std::string dumpAt;
    std::vector<int64_t> boxed;
    for (const Value& s : first.records("spawn"))
        if (const Value* t = s.find("template"); t && t->asString().find("zombie_") != std::string::npos) {
            dumpAt += (dumpAt.empty() ? "" : ",") + std::to_string(realOf(s) - 1e-4);
            boxed.push_back(idOf(s));
        }
    ASSERT_EQ(boxed.size(), 6u);
    const SimRun dumped = play("LegacyMode", 22, events, dumpAt);
    const auto texts = dumped.records("text");
    auto wave2 =
        std::find_if(texts.begin(), texts.end(), [](const Value& t) { return t.find("text")->asString() == "Wave 2"; });
    ASSERT_NE(wave2, texts.end());
    EXPECT_NEAR(realOf(*wave2), 1.5 + 5, 0.1);
    size_t checked = 0;
    std::set<int64_t> done;
    for (const Value& d : dumped.records("dump"))
        for (const Value& o : d.find("objects")->asArray()) {
            const int64_t id = static_cast<int64_t>(o.find("id")->asNumber());
            if (std::find(boxed.begin(), boxed.end(), id) == boxed.end() || !done.insert(id).second) continue;
            const auto& p = o.find("position")->asArray();
            // The box: 8 × 6 m round (-20, 0, 20); a frame's step of slack.
            EXPECT_TRUE(std::abs(p[0].asNumber() + 20) <= 4.1 && std::abs(p[2].asNumber() - 20) <= 3.1)
                << p[0].asNumber() << ", " << p[2].asNumber();
            ++checked;
        }
    EXPECT_EQ(checked, 6u);
}

TEST_F(ModeScenes, TheLevelModeFromLevelOneToTheWin) {
    // Each level's zombies shot, then its "NEXT LEVEL" button; the last level ends in the win panel.
    std::vector<std::string> events;
    const int sizes[] = {2, 4, 6};
    double t = 1;
    for (int level = 1; level <= 3; ++level) {
        for (int z = 1; z <= sizes[level - 1]; ++z, t += 0.25)
            events.push_back(killAt(t, "/Levels/Level" + std::to_string(level) + "/Zombie" + std::to_string(z)));
        t += 0.5;
        if (level < 3)
            events.push_back(R"({"t":)" + std::to_string(t) +
                             R"(,"click":"/Canvas/LevelClearedPanel/NextLevelButton"})");
        t += 0.5;
    }
    const SimRun r = play("LevelMode", t + 1, events);
    std::vector<std::string> expected;
    for (int level = 1; level <= 3; ++level)
        for (int k = 0; k <= sizes[level - 1]; ++k)
            expected.push_back("Objective: Level " + std::to_string(level) + "\nZombies Killed: " + std::to_string(k) +
                               " / " + std::to_string(sizes[level - 1]));
    EXPECT_EQ(textsOf(r, "/Canvas/ObjectiveText"), expected);
    auto logs = r.logTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "You Win!"), 3);  // each level's last kill
    std::vector<std::pair<std::string, bool>> panels;
    for (const Value& a : r.records("active")) {
        const std::string o = a.find("object")->asString();
        if (o.find("Panel") != std::string::npos) panels.emplace_back(o, a.find("active")->asBool());
    }
    const std::vector<std::pair<std::string, bool>> shown = {{"/Canvas/LevelClearedPanel", true},
                                                             {"/Canvas/LevelClearedPanel", false},
                                                             {"/Canvas/LevelClearedPanel", true},
                                                             {"/Canvas/LevelClearedPanel", false},
                                                             {"/Canvas/WinPanel", true}};
    EXPECT_EQ(panels, shown);
}
