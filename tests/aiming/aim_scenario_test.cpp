// The aim add-ons in the game's own scenes through `horde sim`: the pointer aiming in the side
// range, an ammunition box walked into there, and the right stick taking over the aim (and the
// assist) in the wave mode until the mouse moves again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;
namespace fs = std::filesystem;

namespace {
class AimScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("horde_aim_scenario_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    SimRun play(const std::string& scene, const std::string& seconds, const std::string& script,
                const std::string& dumps) {
        const std::string input = (dir_ / "input.json").string();
        std::ofstream(input) << script;
        return runSim({"--scene", scene, "--seconds", seconds, "--input", input, "--dump-at", dumps, "--trace", "-"},
                      dir_);
    }
    fs::path dir_;
};

const Value* findObject(const Value& objects, const std::string& name) {
    for (const Value& o : objects.asArray()) {
        if (o.find("name")->asString() == name) return &o;
        if (const Value* children = o.find("children"))
            if (const Value* found = findObject(*children, name)) return found;
    }
    return nullptr;
}

/// A field of the first component of a type on the named object, in the dump at `index`.
Value field(const SimRun& run, size_t index, const std::string& object, const std::string& type,
            const std::string& name) {
    std::vector<Value> dumps = run.records("dump");
    if (index >= dumps.size()) return {};
    const Value* o = findObject(*dumps[index].find("objects"), object);
    if (!o) return {};
    for (const Value& c : o->find("components")->asArray())
        if (c.find("type")->asString() == type)
            if (const Value* v = c.find(name)) return *v;
    return {};
}

float at(const Value& vector, int i) { return static_cast<float>(vector.asArray()[i].asNumber()); }
}  // namespace

TEST_F(AimScenario, ThePointerAimsInTheSideRangeAndABoxTopsUpTheReserve) {
    SimRun r = play("SideRange", "3",
                    R"([{"t": 0.5, "mouse": [1100, 500]}, {"t": 1, "axis": "Horizontal", "value": 1},
                        {"t": 2.5, "axis": "Horizontal", "value": 0}])",
                    "0.9,2.9");
    ASSERT_EQ(r.code, 0) << r.err;
    // Up and to the right of the player, in the player's plane.
    const Value look = field(r, 0, "Player", "QorCharacterController", "LookAtPosition");
    ASSERT_TRUE(look.isArray());
    EXPECT_GT(at(look, 0), 3);
    EXPECT_GT(at(look, 1), 2);
    EXPECT_NEAR(at(look, 2), 0, 0.1f);
    EXPECT_EQ(look, field(r, 0, "Player", "AimOnMousePosition", "AimPosition"));

    // Walking right into the box: its 60 rounds join the rifle's 120, and it is gone 0.1 s later.
    EXPECT_EQ(field(r, 1, "Rifle", "Weapon", "TotalBullets").asNumber(), 180);
    double picked = -1, gone = -1;
    for (const Value& s : r.records("spawn"))
        if (s.find("object")->asString() == "/AmmoPickup") picked = s.find("real")->asNumber();
    for (const Value& d : r.records("destroy"))
        if (d.find("object")->asString() == "/AmmoBox") gone = d.find("real")->asNumber();
    ASSERT_GT(picked, 1);
    EXPECT_NEAR(gone - picked, 0.1, 1.0 / 60 + 1e-6);
}

TEST_F(AimScenario, TheRightStickAimsAndFiresUntilTheMouseMovesAgain) {
    SimRun r = play("WaveMode", "3",
                    R"([{"t": 1, "axis": "RotateHorizontal", "value": 1}, {"t": 1.5, "button": "Fire1", "down": true},
                        {"t": 1.8, "button": "Fire1", "down": false}, {"t": 2, "axis": "RotateHorizontal", "value": 0},
                        {"t": 1.6, "key": "T", "down": true}, {"t": 1.65, "key": "T", "down": false},
                        {"t": 2.5, "mouse": [700, 400]}])",
                    "0.9,1.4,1.7,2.9");
    ASSERT_EQ(r.code, 0) << r.err;
    struct Expect {
        bool stick, assist;
    } expected[] = {{false, false}, {true, true}, {true, false}, {false, false}};  // T turned the assist off
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "dump " << i);
        EXPECT_EQ(field(r, i, "Player", "AimOnRightJoystickDirection", "enabled").asBool(), expected[i].stick);
        EXPECT_EQ(field(r, i, "CameraRig", "CameraAimAssistent", "enabled").asBool(), expected[i].assist);
    }
    // The stick pushed right: the aim point stands to the player's right, in firing mode.
    const Value look = field(r, 1, "Player", "QorCharacterController", "LookAtPosition");
    ASSERT_TRUE(look.isArray());
    EXPECT_GT(at(look, 0), 5);
    EXPECT_TRUE(field(r, 1, "Player", "QorCharacterController", "FiringMode").asBool());
    const std::vector<std::string> logs = r.logTexts();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Aim assist off"), logs.end());
    int shots = 0;
    for (const Value& s : r.records("spawn")) shots += s.find("object")->asString() == "/Bullet";
    EXPECT_GE(shots, 2);
}

TEST_F(AimScenario, TheMarksmanRifleIsSwitchedToAndItsScopeShowsWhileAiming) {
    SimRun r = play("WaveMode", "2.5",
                    R"([{"t": 0.5, "key": "Q", "down": true}, {"t": 0.55, "key": "Q", "down": false},
                        {"t": 1, "button": "Fire2", "down": true}, {"t": 2, "button": "Fire2", "down": false}])",
                    "0");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> changes;
    for (const Value& a : r.records("active")) {
        const std::string object = a.find("object")->asString();
        if (a.find("frame")->asNumber() == 0 || object.starts_with("/Canvas/ItemPanel")) continue;  // the HUD's own
        changes.push_back(object + (a.find("active")->asBool() ? " on" : " off"));
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"/Player/PivotItemRotation/Rifle off",
                                                 "/Player/PivotItemRotation/MarksmanRifle on",
                                                 "/Canvas/ScopeOverlay on", "/Canvas/Crosshair off",  // aiming
                                                 "/Canvas/ScopeOverlay off", "/Canvas/Crosshair on"}));
}
