// The vehicles scene through `horde sim`: the player walks up to the car, gets in with the
// interact button and drives off with its hands on the wheel; seated on the bike it rides with
// its feet down while stopped and on the pedals at speed; the crates fall onto the planetoid and
// stay there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;
namespace fs = std::filesystem;

namespace {

// Each test writes its input script, and a changed scene if it needs one, to a scratch directory,
// runs the simulation through run() and reads the dumps from its trace.
class VehiclesScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        // Tests within one process reuse the name, which works because TearDown removes the
        // directory after each.
        dir_ = fs::temp_directory_path() / ("horde_vehicles_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed on.
        std::ofstream(path) << text;
        return path;
    }
    /// The scene with the player's object or its DriveVehicles changed by `edit`.
    std::string variant(const std::string& name, const std::function<void(nlohmann::json& player)>& edit) {
        // Only the parsed copy is edited and it is saved under a new name, so the scene in the
        // source tree stays as it is.
        std::ifstream in(std::string(HORDE_SOURCE_DIR) + "/assets/scenes/vehicles.json");
        nlohmann::json doc = nlohmann::json::parse(in);
        for (nlohmann::json& o : doc["objects"])
            if (o["name"] == "Player") edit(o);
        return write(name + ".json", doc.dump());
    }
    // With VehicleToDrive set, the player is seated from the start and the ride needs no interact
    // press.
    std::string onTheBike() {
        return variant("on_the_bike", [](nlohmann::json& player) {
            for (nlohmann::json& c : player["components"])
                if (c["type"] == "DriveVehicles") c["VehicleToDrive"] = "/Bike";
        });
    }
    // Every run must exit with 0 and log nothing but info records, so a warning fails a test even
    // when its own checks hold. These are non-fatal checks, and the result still goes back to the
    // caller.
    SimRun run(const std::vector<std::string>& args) {
        SimRun r = runSim(args, dir_);
        EXPECT_EQ(r.code, 0) << r.err;
        for (const Value& e : r.records("log"))
            EXPECT_EQ(e.find("level")->asString(), "info") << e.find("text")->asString();
        return r;
    }
    fs::path dir_;
};

/// One dump: each object's position by path, and its components' fields by type.
struct Dump {
    // Keeps pointers into `record` and copies nothing, so the record must outlive the Dump. The
    // tests hold their dumps in a local vector for that reason.
    explicit Dump(const Value& record) {
        const Value& objects = *record.find("objects");
        for (size_t i = 0; i < objects.size(); ++i) {
            const Value& o = objects[i];
            objects_[o.find("path")->asString()] = &o;
        }
    }
    Vector3 position(const std::string& path) const {
        const Value& p = *at(path).find("position");
        return {static_cast<float>(p[0].asNumber()), static_cast<float>(p[1].asNumber()),
                static_cast<float>(p[2].asNumber())};
    }
    // Gives null when the object has no component of that type, so callers check before reading
    // the value. The first component of the type is the one used.
    const Value* field(const std::string& path, const std::string& type, const std::string& name) const {
        const Value& components = *at(path).find("components");
        for (size_t i = 0; i < components.size(); ++i)
            if (components[i].find("type")->asString() == type) return components[i].find(name);
        return nullptr;
    }
    /// The path of the player's bone of that name.
    std::string bone(const std::string& name) const {
        // The trailing slash limits the search to objects below the player and leaves out the
        // player itself. Paths are visited in sorted order, so if two bones share a name the first
        // path wins.
        for (const auto& [path, o] : objects_)
            if (path.rfind("/Player/", 0) == 0 && o->find("name")->asString() == name) return path;
        ADD_FAILURE() << "no bone " << name;
        return "/Player";
    }
    // The dump stores rotation as three Euler angles in degrees, rebuilt here so that tests can
    // turn a direction by it.
    Quaternion rotation(const std::string& path) const {
        const Value& r = *at(path).find("rotation");
        return Quaternion::Euler(static_cast<float>(r[0].asNumber()), static_cast<float>(r[1].asNumber()),
                                 static_cast<float>(r[2].asNumber()));
    }
    float distance(const std::string& a, const std::string& b) const {
        return Vector3::Distance(position(a), position(b));
    }

private:
    // A wrong path records a failure and returns the first object, so that the test can go on to
    // report its other checks. This needs a dump with at least one object.
    const Value& at(const std::string& path) const {
        auto it = objects_.find(path);
        if (it == objects_.end()) {
            ADD_FAILURE() << "no object " << path;
            return *objects_.begin()->second;
        }
        return *it->second;
    }
    std::map<std::string, const Value*> objects_;
};

}  // namespace

// The key is down from 0.5 to 0.6 s and the throttle starts at 1 s, so the dump at 0.9 s shows the
// player seated before the car is driven, and the one at 3 s shows it after 2 s of throttle.
TEST_F(VehiclesScene, InteractNearTheCarAndThrottleDrivesItWithTheHandsOnTheWheel) {
    const std::string input =
        write("drive.json", R"([{"t": 0.5, "key": "E", "down": true}, {"t": 0.6, "key": "E", "down": false},
        {"t": 1, "axis": "Vertical", "value": 1}])");
    SimRun r = run({"--scene", "Vehicles", "--seconds", "3", "--input", input, "--trace", "-", "--dump-at", "0.9,3"});
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 2u);
    const Dump seated(dumps[0]), driven(dumps[1]);
    for (const Dump* d : {&seated, &driven}) {
        // Fatal, because the next line dereferences the field.
        ASSERT_NE(d->field("/Player", "QorCharacterController", "IsDriving"), nullptr);
        EXPECT_TRUE(d->field("/Player", "QorCharacterController", "IsDriving")->asBool());
        // These measure the hand bones themselves, not the IK goals, so they also show that the
        // arms reach the wheel. The grips belong to the steering wheel and are read from the same
        // dump.
        EXPECT_LT(d->distance(d->bone("LeftHand"), "/Car/SteeringWheel/LeftGrip"), 0.03f);
        EXPECT_LT(d->distance(d->bone("RightHand"), "/Car/SteeringWheel/RightGrip"), 0.03f);
        EXPECT_LT(d->distance("/Player", "/Car/Seat"), 1e-3f);
    }
    EXPECT_GT(driven.position("/Car").z - seated.position("/Car").z, 4.0f) << "2 s of throttle along the car's forward";
}

// The first dump, at 0.4 s, comes before the throttle at 0.5 s, so the bike is still standing. The
// second comes after 2.5 s of throttle.
TEST_F(VehiclesScene, OnTheBikeTheFeetAreDownWhileStoppedAndOnThePedalsAtSpeed) {
    const std::string input = write("ride.json", R"([{"t": 0.5, "axis": "Vertical", "value": 1}])");
    SimRun r = run({"--scene", onTheBike(), "--seconds", "3", "--input", input, "--trace", "-", "--dump-at", "0.4,3"});
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 2u);
    const Dump stopped(dumps[0]), riding(dumps[1]);
    for (const char* side : {"Left", "Right"}) {
        // The foot target sits below the pedal on the crank, so foot and target are compared where
        // the pedal is at the moment of the dump.
        const std::string foot = std::string(side) + "Foot",
                          rest = "/Bike/Crank/" + std::string(side) + "Pedal/" + foot;
        EXPECT_LT(stopped.position(stopped.bone(foot)).y, 0.2f) << side << " foot down on the ground";
        // Height alone would not tell a foot on the ground from one on a low pedal, so the foot
        // must also be clear of its target.
        EXPECT_GT(stopped.distance(stopped.bone(foot), rest), 0.2f) << side;
        EXPECT_LT(riding.distance(riding.bone(foot), rest), 0.03f) << side << " foot on its pedal";
        EXPECT_LT(
            riding.distance(riding.bone(std::string(side) + "Hand"), "/Bike/Handlebar/" + std::string(side) + "Grip"),
            0.06f);
    }
    EXPECT_GT(riding.position("/Bike").z - stopped.position("/Bike").z, 4.0f);
}

TEST_F(VehiclesScene, CratesFallOntoThePlanetoidAndComeToRestOnItsSurface) {
    // The dumps show the start, the crates after 8 s, and again 2 s later. The last pair tells a
    // crate at rest from one still sliding over the surface at the right distance.
    SimRun r = run({"--scene", "Vehicles", "--seconds", "10", "--trace", "-", "--dump-at", "0,8,10"});
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 3u);
    const Dump start(dumps[0]), settled(dumps[1]), later(dumps[2]);
    for (const char* crate : {"/Crates/CrateA", "/Crates/CrateB", "/Crates/CrateC", "/Crates/CrateD"}) {
        EXPECT_GT(start.distance(crate, "/Planetoid"), 4.0f) << crate << " starts in the air";
        // A 0.5 m box on a 2.5 m sphere: its centre 2.75 m out lying flat, up to 2.93 m on an edge.
        const float d = settled.distance(crate, "/Planetoid");
        EXPECT_GT(d, 2.7f) << crate;
        EXPECT_LT(d, 2.95f) << crate;
        EXPECT_LT(Vector3::Distance(settled.position(crate), later.position(crate)), 0.01f) << crate << " at rest";
    }
}

// The eight dumps are a second apart, and distance and stance are checked in each one, so a player
// who leaves the surface or tips over on the way is noticed as well as one who ends up wrong.
TEST_F(VehiclesScene, ThePlayerWalksRoundThePlanetoidStandingOnIt) {
    const std::string scene = variant("on_the_planetoid", [](nlohmann::json& player) {
        player["position"] = {30, 7.05, 0};
    });
    const std::string input = write("walk.json", R"([{"t": 0.5, "axis": "Vertical", "value": 1}])");
    SimRun r =
        run({"--scene", scene, "--seconds", "8", "--input", input, "--trace", "-", "--dump-at", "1,2,3,4,5,6,7,8"});
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 8u);
    // Starts above any height possible on a 2.5 m sphere, so the first dump replaces it.
    float lowest = 100;
    for (const Value& record : dumps) {
        const Dump d(record);
        const Vector3 out = d.position("/Player") - d.position("/Planetoid");
        EXPECT_NEAR(out.magnitude(), 2.5f, 0.05f) << "on the surface";
        EXPECT_LT(Vector3::Angle(d.rotation("/Player") * Vector3::up(), out), 2.0f)
            << "standing along the outward line";
        lowest = std::min(lowest, out.y);
    }
    // On a 2.5 m radius, 2 m below the centre is about 143 degrees round from the top, well past
    // the side at 90.
    EXPECT_LT(lowest, -2.0f) << "round underneath, not stalled at the side";
}

TEST_F(VehiclesScene, UpTheRampOntoThePlanetoidAndBackDownStandingStraightAgain) {
    const std::string scene = variant("below_the_ramp", [](nlohmann::json& player) { player["position"] = {9, 0, 0}; });
    // The second event replaces the held value, so the player goes one way from 0.5 to 9.3 s and
    // then the other way until 16 s. The first dump falls on the moment of turning back.
    const std::string input = write("there_and_back.json", R"([{"t": 0.5, "axis": "Horizontal", "value": 1},
        {"t": 9.3, "axis": "Horizontal", "value": -1}])");
    SimRun r = run({"--scene", scene, "--seconds", "16", "--input", input, "--trace", "-", "--dump-at", "9.3,16"});
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 2u);
    const Dump there(dumps[0]), back(dumps[1]);
    const Vector3 out = there.position("/Player") - there.position("/Planetoid");
    EXPECT_NEAR(out.magnitude(), 2.5f, 0.05f) << "up the ramp, over the bridge and onto the planetoid";
    // At 2.5 m, 20 degrees from the top is about 0.87 m along the surface, so the player must be
    // well onto the curve and not just at its top.
    EXPECT_GT(Vector3::Angle(there.rotation("/Player") * Vector3::up(), Vector3::up()), 20.0f)
        << "standing on its curve";
    EXPECT_LT(back.position("/Player").x, 20.0f) << "back down the ramp";
    // Much tighter than the 2 degrees allowed on the planetoid, so a tilt left over from the curve
    // would fail here.
    EXPECT_LT(Vector3::Angle(back.rotation("/Player") * Vector3::up(), Vector3::up()), 0.1f) << "upright once off it";
}
