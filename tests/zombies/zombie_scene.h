// Scenes for the zombie tests: a floor with a nav mesh, the player, and zombies copied from the
// game's templates, each placed and set by the test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/zombies/Zombie_CS.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "support/scene_fixture.h"

namespace horde::test {

struct ZombieSpec {
    std::string name = "Zombie";
    Vector3 position;
    float yaw = 0;  // degrees; 0 faces +z
    /// Zombie_CS fields as JSON text: {"Health", "10"}, {"AttackActivationState", "\"Disable\""}.
    std::vector<std::pair<std::string, std::string>> fields;
    std::string templ = "templates/zombie_walker.json";
};

/// A 60 m floor with a nav mesh; the player at `player` (named and tagged "Player", a 2 m
/// capsule, noise key "N", kit health); the zombies; then `extraObjects`, entries comma first.
std::string zombieScene(Vector3 player, const std::vector<ZombieSpec>& zombies, const std::string& extraObjects = "");

/// A static wall entry: a box of `size` centred at `center`.
std::string wallEntry(const std::string& name, Vector3 center, Vector3 size);

inline Zombie_CS* zombieAt(SceneFixture& f, const std::string& path) {
    GameObject* o = f.find(path);
    return o ? o->GetComponent<Zombie_CS>() : nullptr;
}

}  // namespace horde::test
