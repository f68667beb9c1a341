// A small range for the kit's tests: flat ground, the kit's player with a rifle and its camera
// rig, and a target board 20 m ahead that records the bullets it meets.
#pragma once

#include <string>

#include "platform/engine/input_script.h"
#include "platform/kit.h"
#include "support/scene_fixture.h"

namespace horde::test {

/// The range document; `extra` adds objects (JSON, each followed by a comma).
std::string kitRange(const std::string& extra = "");

/// Loads the range into `f`, with the fixture's player, weapon and camera at hand.
struct KitRange {
    explicit KitRange(const std::string& extra = "");
    SceneFixture f;
    QorCharacterController* player = nullptr;
    Weapon* rifle = nullptr;
    QorCameraController* camera = nullptr;

    /// Input as `horde sim` applies it.
    void hold(const std::string& name, bool down);
    void axis(const std::string& name, float value);
    /// Bullets the board met, and where the last one did.
    int hits() const;
    Vector3 lastHit() const;
};

}  // namespace horde::test
