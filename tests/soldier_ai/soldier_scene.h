// Scenes for the soldier tests: a floor with a nav mesh, a low wall tagged "Cover" across the
// origin (its spots 0.8 m out from its long faces, at x = -1 and x = 1), the GameController
// with the cover registry and the alert manager, the player, a main camera, and soldiers copied
// from the game's template that play a graph with one idle state unless a test says otherwise,
// so that a test calls the steps itself.
#pragma once

#include <string>
#include <vector>

#include "platform/navigation.h"
#include "platform/soldier_ai.h"
#include "support/scene_fixture.h"

namespace horde::test {

struct SoldierSpec {
    std::string name = "Soldier";
    Vector3 position;
    float yaw = 0;                       // degrees; 0 faces +z
    std::string graph = "ai/idle.json";  // beside the scene; "ai/soldier.json" plays the game's graph
    std::string extraSets;               // more "set" entries, comma first
};

struct SoldierSceneOptions {
    Vector3 player{0, 0, 12};
    std::string playerHealth = R"({"type": "SimplePlayerHealth"})";  // a component entry, or ""
    bool coverRegistry = true;
    std::string extraObjects;  // entries, comma first
};

/// Writes the idle graph next to the scene and loads it; false with the fixture's error.
bool loadSoldierScene(SceneFixture& f, const std::vector<SoldierSpec>& soldiers,
                      const SoldierSceneOptions& options = {});

inline StateController& controllerAt(SceneFixture& f, const std::string& path) {
    return *f.find(path)->GetComponent<StateController>();
}

}  // namespace horde::test
