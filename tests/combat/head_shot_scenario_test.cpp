// Damage by body part in the wave mode through `horde sim`: the player's rifle puts one round in
// a zombie's head and one in another's chest; the dumps before and after show the 5:1 of the
// head's multiplier to the torso's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;
namespace fs = std::filesystem;

namespace {
double healthIn(const Value& dump, int id) {
    for (const Value& o : dump.find("objects")->asArray()) {
        if (o.find("id")->asNumber() != id) continue;
        for (const Value& c : o.find("components")->asArray())
            if (c.find("type")->asString() == "Zombie_CS") return c.find("Health")->asNumber();
    }
    return -1;
}
}  // namespace

TEST(HeadShotScenario, AHeadShotTakesFiveTimesWhatAChestShotTakes) {
    const fs::path dir = fs::temp_directory_path() / ("horde_head_shot_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The first wave's ids are the same in every run of this scene and seed.
    SimRun first = runSim({"--scene", "2", "--seconds", "21.5", "--trace", "-"}, dir);
    ASSERT_EQ(first.code, 0) << first.err;
    std::vector<int> ids;
    for (const Value& s : first.records("spawn"))
        if (s.find("object")->asString() == "/ZombieWalker") ids.push_back(static_cast<int>(s.find("id")->asNumber()));
    ASSERT_GE(ids.size(), 2u);
    const std::string a = "#" + std::to_string(ids[0]), b = "#" + std::to_string(ids[1]);

    // Both zombies tough enough to live through it; each stood in turn 8 m ahead of the camera's
    // line, the view raised onto the head for the first shot and lowered onto the chest for the
    // second.
    const std::string input = (dir / "input.json").string();
    std::ofstream(input) << R"([
      {"t": 21.5, "set": ")" + a +
                                R"(", "component": "Zombie_CS", "field": "Health", "value": 1000},
      {"t": 21.5, "set": ")" + b +
                                R"(", "component": "Zombie_CS", "field": "Health", "value": 1000},
      {"t": 21.5, "set": "/CameraRig", "component": "QorCameraController", "field": "rotytarget", "value": 0},
      {"t": 21.5, "set": "/CameraRig", "component": "QorCameraController", "field": "rotxtarget", "value": -0.6},
      {"t": 22.5, "move": ")" + a +
                                R"(", "position": [0.7, 0, 8], "rotation": [0, 180, 0]},
      {"t": 22.5, "button": "Fire1", "down": true}, {"t": 22.52, "button": "Fire1", "down": false},
      {"t": 23, "set": "/CameraRig", "component": "QorCameraController", "field": "rotxtarget", "value": 1.5},
      {"t": 23.5, "move": ")" + a +
                                R"(", "position": [-8, 0, 8]},
      {"t": 23.5, "move": ")" + b +
                                R"(", "position": [0.7, 0, 8], "rotation": [0, 180, 0]},
      {"t": 23.5, "button": "Fire1", "down": true}, {"t": 23.52, "button": "Fire1", "down": false}])";
    SimRun r =
        runSim({"--scene", "2", "--seconds", "24", "--input", input, "--dump-at", "22.4,24", "--trace", "-"}, dir);
    fs::remove_all(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Value> dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(healthIn(dumps[0], ids[0]), 1000);
    EXPECT_EQ(healthIn(dumps[0], ids[1]), 1000);
    const double head = 1000 - healthIn(dumps[1], ids[0]), chest = 1000 - healthIn(dumps[1], ids[1]);
    EXPECT_EQ(head, 125) << "the rifle's 25, five times";
    EXPECT_EQ(chest, 25);
}
