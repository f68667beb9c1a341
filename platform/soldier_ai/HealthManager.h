// The base of every health component that hit-scan shots damage: the player's and the enemy
// soldiers'. Shooters reach it through the "HitCallback" message or call TakeDamage directly.
#pragma once

#include "platform/engine.h"

namespace horde {

class HealthManager : public Component {
    HORDE_COMPONENT(HealthManager)
public:
    /// One hit, made by the shooter and handed over with "HitCallback"; nobody keeps it.
    struct DamageInfo {
        Vector3 location;       // world position of the hit
        Vector3 direction;      // direction of the shot
        float damage;           // health points to remove
        Ref<Collider> bodyPart;  // the collider that was hit
        Ref<GameObject> origin;  // who caused the damage; may be empty

        DamageInfo(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart,
                   Ref<GameObject> origin)
            : location(location), direction(direction), damage(damage), bodyPart(bodyPart), origin(origin) {}
    };

    /// Set by a derived component when its owner has died.
    bool dead = false;

    /// Removes health; the base version does nothing.
    virtual void TakeDamage(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart,
                            Ref<GameObject> origin) {}
    /// Receiver of "HitCallback": hands the record to TakeDamage, dead or not.
    void HitCallback(DamageInfo damageInfo);
};

}  // namespace horde
