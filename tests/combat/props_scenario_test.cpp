// The wave mode's props through `horde sim`: the player shoots the north barrel as the first
// two zombies pass it; the blast kills both (the wave manager counts them) and breaks the crate
// beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;
namespace fs = std::filesystem;

TEST(PropsScenario, AShotBarrelKillsTheZombiesBesideItAndBreaksTheCrate) {
    const fs::path dir = fs::temp_directory_path() / ("horde_props_scenario_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string input = (dir / "input.json").string();
    // The camera turned onto the barrel; one shot as the north zombies reach it.
    std::ofstream(input) << R"([
      {"t": 27, "set": "/CameraRig", "component": "QorCameraController", "field": "rotytarget", "value": 5.5},
      {"t": 27, "set": "/CameraRig", "component": "QorCameraController", "field": "rotxtarget", "value": 3},
      {"t": 28, "button": "Fire1", "down": true}, {"t": 28.05, "button": "Fire1", "down": false}])";
    SimRun r = runSim({"--scene", "2", "--seconds", "29", "--input", input, "--trace", "-"}, dir);
    fs::remove_all(dir);
    ASSERT_EQ(r.code, 0) << r.err;

    auto first = [&](const std::string& kind, const std::string& object) {
        for (const Value& v : r.records(kind))
            if (v.find("object")->asString() == object) return v.find("real")->asNumber();
        return -1.0;
    };
    const double shot = first("spawn", "/Props/BarrelNorth/Sparks");
    const double burst = first("spawn", "/BurstBarrel");
    ASSERT_GT(shot, 28);
    EXPECT_NEAR(burst - shot, 0.15, 1.0 / 60 + 1e-6) << "the barrel's fuse";
    EXPECT_GT(first("destroy", "/Props/BarrelNorth"), burst);
    EXPECT_GT(first("spawn", "/BrokenCrate"), 0) << "the blast breaks the crate beside the barrel";
    EXPECT_GT(first("destroy", "/Props/CrateNorth"), 0);
    EXPECT_LT(first("destroy", "/Props/CrateEast"), 0) << "crates out of reach stand";

    bool counted = false;
    for (const Value& t : r.records("text")) counted = counted || t.find("text")->asString() == "Zombies Killed: 2/5";
    EXPECT_TRUE(counted);
}
