// What the wave modes' spawners share: a check of their template and spawn-point lists before
// anything is copied, and a text write that skips a text the scene left unset.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace horde {

/// One list a spawner copies from or places at, with its field name for the log.
struct SpawnList {
    const char* name;
    const std::vector<Ref<GameObject>>& entries;
};

/// Logs one error naming the component, its object and every list that is empty or holds a
/// missing entry ("Spwner on /Box: cannot spawn: Zombie is empty"); true when one is.
bool reportUnusableLists(const Component& spawner, std::initializer_list<SpawnList> lists);

/// Logs one error naming the component and its object: "<Type> on <path>: <problem>".
void reportSpawnProblem(const Component& spawner, const std::string& problem);

/// Sets a UI text when the scene gave one.
void setTextIfAny(const Ref<Text>& text, std::string value);

}  // namespace horde
