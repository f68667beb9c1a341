// A zombie's death as an event for scenes to bind: the report that the wave managers other than
// ZombieWaveManager, and the level objectives, take their kills from.
#pragma once

#include "platform/engine.h"

namespace horde {

class Zombie_CS;

class ZombieDeathEvent : public Component {
    HORDE_COMPONENT(ZombieDeathEvent)
public:
    /// Runs once, in the frame the Zombie_CS of this object is found dead; bound operations that
    /// take a scene object get the zombie's.
    Event OnDeath;

    void Start() override;
    void Update() override;

private:
    Ref<Zombie_CS> zombie_;
    bool reported_ = false;
};

}  // namespace horde
