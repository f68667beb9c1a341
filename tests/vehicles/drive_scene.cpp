/*
 * Builds the sled scene as JSON text, loads it and feeds input to it for the driving tests. Edits
 * are made to the text before loading, so a test can change or remove a field the components read
 * at the start. The DriveTrack constructor then looks up the components once, and the other
 * methods work through those pointers, which belong to the scene held by the fixture. Setting an
 * axis or a key plays no frames; only drive does, so other callers must advance the scene
 * themselves.
 */
#include "vehicles/drive_scene.h"

#include <gtest/gtest.h>

#include "platform/engine/input_script.h"
#include "platform/physics.h"

namespace horde::test {

// Matching is by exact text, spaces included, and only the first occurrence changes. Edits run in
// order on the text already edited, so a later one can match what an earlier one put in.
std::string driveScene(const Edits& edits) {
    // The ground box is 0.2 m thick and centred at -0.1, so its top is at y = 0 and a world y is a
    // height above ground. The sled and player are on layers 10 and 9, outside the foot rays'
    // GroundLayer of 0. The high InputResponse lets smoothed steering reach the held value within
    // the frames drive plays.
    std::string doc = R"({"objects": [
  {"name": "Ground", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [200, 0.2, 200]}]},
  {"name": "Sled", "layer": 10, "position": [0, 1.5, 0],
   "components": [
     {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [0.4, 0.4, 0.4]},
     {"type": "Rigidbody", "mass": 100, "useGravity": false},
     {"type": "Vehicle", "FrontWheels": ["/Sled/Wheel"], "VehicleEngine": {"InputResponse": 1000},
      "InverseKinematicTargetPositions": {"PlayerLocation": "/Sled/Seat", "LeftHandPositionIK": "/Sled/LeftGrip",
        "RightHandPositionIK": "/Sled/RightGrip", "LeftFootPositionIK": "/Sled/LeftRest", "RightFootPositionIK": "/Sled/RightRest"},
      "AnimationWeights": {"FrontalLeanWeight": 1, "SideLeanWeight": 1, "LookAtDirectionWeight": 0.7, "HintMovementWeight": 0.5,
        "FootPlacement": true}}],
   "children": [
     {"name": "Wheel", "position": [0, 0.8, 0], "components": [{"type": "WheelCollider", "radius": 0.3}]},
     {"name": "Seat"},
     {"name": "LeftGrip", "position": [-0.25, 0.9, 0.5], "rotation": [0, 0, 90]},
     {"name": "RightGrip", "position": [0.25, 0.9, 0.5], "rotation": [0, 0, -90]},
     {"name": "LeftRest", "position": [-0.2, -0.9, 0.3], "rotation": [30, 0, 0]},
     {"name": "RightRest", "position": [0.2, -0.9, 0.3], "rotation": [30, 0, 0]}]},
  {"name": "Player", "tag": "Player", "layer": 9,
   "components": [
     {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
     {"type": "Animator", "controller": "animation/player.json"},
     {"type": "HumanoidRig"},
     {"type": "QorCharacterController"},
     {"type": "QorHealth"},
     {"type": "DriveVehicles", "VehicleToDrive": "/Sled"},
     {"type": "ProceduralDrivingAnimation", "FootPlacer": true, "GroundLayer": [0]}]}
]})";
    for (const auto& [from, to] : edits) {
        const size_t at = doc.find(from);
        // An edit that matches nothing fails the test, which would otherwise run on the unedited
        // scene.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) doc.replace(at, from.size(), to);
    }
    return doc;
}

DriveTrack::DriveTrack(const std::string& document) {
    if (!f.loadSceneText(document)) {
        // A constructor cannot use the fatal ASSERT macros, so the failure is recorded and the
        // component pointers stay null.
        ADD_FAILURE() << f.lastError();
        return;
    }
    sled = f.find("/Sled")->GetComponent<Vehicle>();
    player = f.find("/Player")->GetComponent<QorCharacterController>();
    pose = f.find("/Player")->GetComponent<ProceduralDrivingAnimation>();
    anim = f.find("/Player")->GetComponent<Animator>();
}

void DriveTrack::axis(const std::string& name, float value) {
    InputEvent e{InputEvent::Kind::Axis};
    e.name = name;
    e.number = value;
    applyInputEvent(f.world(), e);
}

void DriveTrack::key(const std::string& name, bool down) {
    InputEvent e{InputEvent::Kind::Key};
    e.name = name;
    e.down = down;
    applyInputEvent(f.world(), e);
}

void DriveTrack::drive(float speed, float steering, float throttle) {
    axis("Horizontal", steering);
    axis("Vertical", throttle);
    // This replaces the whole velocity, sideways and vertical parts too. It is set once, after the
    // input, and then left to the frames that follow.
    sled->body()->setVelocity(sled->transform().forward() * speed);
    f.frames(3);
}

Transform& DriveTrack::target(const std::string& name) const { return f.find("/Sled/" + name)->transform(); }

// The axes have unit length, so the components are metres: {0, 0, 10} is 10 m in front of the
// player.
Vector3 DriveTrack::inPlayerAxes(Vector3 local) const {
    const Transform& t = player->transform();
    return t.position() + t.right() * local.x + t.up() * local.y + t.forward() * local.z;
}

}  // namespace horde::test
