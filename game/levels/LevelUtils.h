// Two counting utilities for level layouts: a level object's zombies are its direct children.
#pragma once

#include "platform/engine.h"

namespace horde {

class LevelUtils : public Component {
    HORDE_COMPONENT(LevelUtils)
public:
    /// The number of direct children of `parent` (0 without one); `CurrentLevel` plays no part.
    int CalculateNumOfZombiesToKill(const GameObject* parent, int CurrentLevel) const;
    /// How many direct children of `levelZombiesParent` carry the tag "ZombieTag".
    int CalculateNumOfZombies(const GameObject* levelZombiesParent) const;
};

}  // namespace horde
