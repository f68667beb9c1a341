// A stand-in zombie for practice scenes: takes "EnemyDamage" and goes down at zero health.
#pragma once

#include "platform/engine.h"

namespace horde {

class TargetDummy : public Component {
    HORDE_COMPONENT(TargetDummy)
public:
    float Health = 50;  // health points

    /// Lowers Health by `damage`; at zero or below the dummy is logged and hidden.
    void EnemyDamage(float damage);
};

}  // namespace horde
