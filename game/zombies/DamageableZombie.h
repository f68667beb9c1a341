// The zombie's damage trigger: a kit bullet that touches the zombie becomes an "EnemyDamage"
// message of whole health points, and the bullet goes.
#pragma once

#include "platform/engine.h"

namespace horde {

class DamageableZombie : public Component {
    HORDE_COMPONENT(DamageableZombie)
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace horde
