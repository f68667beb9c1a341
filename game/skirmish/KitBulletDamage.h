// A soldier's side of the kit's bullets: a kit bullet (tagged "Bullet") that meets the soldier
// becomes a "HitCallback" to its health, as a hit-scan shot would, and the bullet goes; so does
// the "EnemyDamage" its body parts and blasts send.
#pragma once

#include "platform/engine.h"

namespace horde {

class KitBulletDamage : public Component {
    HORDE_COMPONENT(KitBulletDamage)
public:
    void OnTriggerEnter(Collider& other) override;
    /// What the soldier's body parts (and blasts) deal: a hit of that many points.
    void EnemyDamage(float damage);
};

}  // namespace horde
