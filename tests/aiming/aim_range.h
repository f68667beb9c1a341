// A small range for the aim add-ons: flat ground, a wall 20 m ahead on layer 8, the kit's player
// with a rifle, a pistol and a knife under its pivot (the rifle in hand), and its camera rig.
// Tests add components to the player and to the rig, and objects of their own.
#pragma once

#include <string>

#include "platform/engine/input_script.h"
#include "platform/kit.h"
#include "support/scene_fixture.h"

namespace horde::test {

struct AimRangeParts {
    std::string player;   // components added to the player (JSON, each followed by a comma)
    std::string rig;      // components added to the camera rig
    std::string objects;  // further objects
    bool camera = true;   // without it the scene has no camera at all
};

struct AimRange {
    explicit AimRange(const AimRangeParts& parts = {});
    SceneFixture f;
    QorCharacterController* player = nullptr;
    QorCameraController* camera = nullptr;
    Weapon* rifle = nullptr;
    Weapon* pistol = nullptr;
    MeleeWeapon* knife = nullptr;
    GameObject* pivot = nullptr;

    /// Input as `horde sim` applies it.
    void hold(const std::string& name, bool down);
    void axis(const std::string& name, float value);
    /// The pointer placed at `pixels`, without the motion that would turn the camera.
    void pointer(Vector2 pixels);
    /// The first component of type T on the object at `path`.
    template <class T>
    T* get(const std::string& path) const {
        GameObject* o = f.find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

}  // namespace horde::test
