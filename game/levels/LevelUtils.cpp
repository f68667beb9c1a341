/*
 * Counts the direct children of a level object, either all of them or those with one tag, and
 * answers 0 for a null parent.
 */
#include "game/levels/LevelUtils.h"

#include <algorithm>

namespace horde {

HORDE_REGISTER(LevelUtils, Component) {}

// Tags are not looked at here, so the result can be higher than that of CalculateNumOfZombies.
int LevelUtils::CalculateNumOfZombiesToKill(const GameObject* parent, int /*CurrentLevel*/) const {
    return parent ? static_cast<int>(parent->children().size()) : 0;
}

int LevelUtils::CalculateNumOfZombies(const GameObject* levelZombiesParent) const {
    if (!levelZombiesParent) return 0;
    const auto& children = levelZombiesParent->children();
    return static_cast<int>(
        std::count_if(children.begin(), children.end(), [](const auto& c) { return c->CompareTag("ZombieTag"); }));
}

}  // namespace horde
