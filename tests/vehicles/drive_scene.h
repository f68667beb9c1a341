// A test track for the drive ability and the driving pose: flat ground on layer 0 and a wheeled
// sled that floats without gravity (so its speed stays what a test sets), with a seated kit
// player whose foot rests hang 0.6 m above the ground.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/vehicles/ProceduralDrivingAnimation.h"
#include "platform/animation.h"
#include "support/scene_fixture.h"

namespace horde::test {

/// The track document, with each edit's first text replaced by its second.
using Edits = std::vector<std::pair<std::string, std::string>>;
std::string driveScene(const Edits& edits = {});

struct DriveTrack {
    explicit DriveTrack(const std::string& document = driveScene());
    SceneFixture f;
    Vehicle* sled = nullptr;
    QorCharacterController* player = nullptr;
    ProceduralDrivingAnimation* pose = nullptr;
    Animator* anim = nullptr;

    /// Input as `horde sim` applies it.
    void axis(const std::string& name, float value);
    void key(const std::string& name, bool down);
    /// Sets the sled going at `speed` m/s along its forward axis with the driver's steering and
    /// throttle held, and plays a few frames.
    void drive(float speed, float steering, float throttle);
    /// The pose target of a seated-sled child ("LeftRest", "RightGrip", …).
    Transform& target(const std::string& name) const;
    /// A point in the player's own axes (right, up, forward) from its position.
    Vector3 inPlayerAxes(Vector3 local) const;
};

}  // namespace horde::test
