// A whole session from the main menu by keyboard, as tests/rendering/data/playthrough.json
// plays it (the same script drives `horde play --input` in the window): start, a short Escape
// tap pauses, another resumes, a click shorter than a frame fires one semi-automatic shot, the
// game over, restart from the panel's focus, and quit from the pause menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;

namespace {
std::vector<double> timesOf(const SimRun& r, const std::string& kind, const std::string& key,
                            const std::string& value) {
    std::vector<double> at;
    for (const Value& rec : r.records(kind))
        if (const Value* v = rec.find(key); v && v->isString() && v->asString() == value)
            at.push_back(rec.find("real")->asNumber());
    return at;
}
}  // namespace

TEST(Playthrough, MenuByKeysStartPauseSettingsResumeOneSemiShotGameOverRestartQuit) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("horde_playthrough_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    SimRun r = runSim({"--scene", "1", "--seconds", "20", "--fps", "30", "--input",
                       std::string(HORDE_SOURCE_DIR) + "/tests/rendering/data/playthrough.json", "--trace", "-"},
                      dir);
    fs::remove_all(dir);
    ASSERT_EQ(r.code, 0) << r.err;

    std::vector<double> plays;
    for (const Value& rec : r.records("scene"))
        if (rec.find("event")->asString() == "loaded" && rec.find("index")->asNumber() == 2)
            plays.push_back(rec.find("real")->asNumber());
    ASSERT_EQ(plays.size(), 2u) << "started from the menu by Return, then restarted";
    EXPECT_NEAR(plays[0], 0.9 + 3, 0.1) << "Return on START, focused by the arrows";

    std::vector<double> paused;
    for (const Value& rec : r.records("active"))
        if (rec.find("object")->asString() == "/Canvas/PausePanel") paused.push_back(rec.find("real")->asNumber());
    ASSERT_GE(paused.size(), 5u);
    EXPECT_NEAR(paused[0], 6, 0.05) << "an Escape tap inside one frame pauses";
    EXPECT_NEAR(paused[1], 6.4, 0.05) << "SETTINGS, one step down, takes the pause menu's place";
    EXPECT_NEAR(paused[2], 6.8, 0.05) << "and Escape backs out to it";
    EXPECT_NEAR(paused[3], 7, 0.05) << "and another resumes";
    auto sensitivity = timesOf(r, "text", "text", "MOUSE SENSITIVITY 1.50x");
    ASSERT_EQ(sensitivity.size(), 1u) << "Return on the first row stepped the sensitivity";
    EXPECT_NEAR(sensitivity[0], 6.6, 0.05);

    auto ammo = timesOf(r, "text", "text", "7/32");  // the item panel's rounds: magazine / reserve
    ASSERT_EQ(ammo.size(), 1u) << "one click shorter than a frame fired one shot of the semi-automatic rifle";
    EXPECT_NEAR(ammo[0], 8, 0.05);

    auto over = timesOf(r, "active", "object", "/Canvas/GameOverPanel");
    ASSERT_FALSE(over.empty());
    EXPECT_LT(over[0], plays[1]) << "the game over came before the restart";
    auto quit = timesOf(r, "log", "text", "Quit requested");
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_NEAR(quit[0], 13.7, 0.05) << "QUIT, three steps down the pause menu";
    EXPECT_NEAR(r.records().back().find("real")->asNumber(), 13.7, 0.05) << "the run ends there";
}
