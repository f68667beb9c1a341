/*
 * Turns spawner setup problems into single log lines. reportUnusableLists gathers the faults of
 * all lists first and logs through reportSpawnProblem, so one run shows everything to correct.
 */
#include "game/waves/SpawnSetup.h"

#include <algorithm>

namespace horde {

void reportSpawnProblem(const Component& spawner, const std::string& problem) {
    const GameObject* object = spawner.gameObject();
    Log::Error(spawner.typeInfo().name + " on " + (object ? object->path() : std::string("?")) + ": " + problem);
}

bool reportUnusableLists(const Component& spawner, std::initializer_list<SpawnList> lists) {
    std::string problems;
    for (const SpawnList& l : lists) {
        bool missing = std::any_of(l.entries.begin(), l.entries.end(), [](const Ref<GameObject>& e) { return !e; });
        // An empty list has no missing entry, so it needs its own test. Lists A, empty, and B,
        // with a null reference, give "A is empty, B has a missing entry".
        if (!l.entries.empty() && !missing) continue;
        if (!problems.empty()) problems += ", ";
        problems += std::string(l.name) + (l.entries.empty() ? " is empty" : " has a missing entry");
    }
    if (problems.empty()) return false;
    reportSpawnProblem(spawner, "cannot spawn: " + problems);
    return true;
}

void setTextIfAny(const Ref<Text>& text, std::string value) {
    if (Text* t = text.get()) t->setText(std::move(value));
}

}  // namespace horde
