// A soldier's side of the kit's bullets: a kit bullet (tagged "Bullet") that meets the soldier
// becomes a "HitCallback" to its health, as a hit-scan shot would, and the bullet goes.
#pragma once

#include "platform/engine.h"

namespace horde {

class KitBulletDamage : public Component {
    HORDE_COMPONENT(KitBulletDamage)
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace horde
