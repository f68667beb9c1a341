// The base of every health component that hit-scan shots damage: the player's and the enemy
// soldiers'. Shooters reach it through the "HitCallback" message or call TakeDamage directly.
#pragma once

#include <optional>

#include "platform/engine.h"
#include "platform/kit/damager.h"

namespace horde {

class HealthManager : public Component, public DamageReceiver {
    HORDE_COMPONENT(HealthManager)
public:
    /// One hit, made by the shooter and handed over with "HitCallback"; nobody keeps it.
    struct DamageInfo {
        Vector3 location;        // world position of the hit
        Vector3 direction;       // direction of the shot
        float damage;            // health points to remove
        Ref<Collider> bodyPart;  // the collider that was hit
        Ref<GameObject> origin;  // who caused the damage; may be empty

        DamageInfo(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart, Ref<GameObject> origin)
            : location(location), direction(direction), damage(damage), bodyPart(bodyPart), origin(origin) {}
    };

    /// Set by a derived component when its owner has died.
    bool dead = false;

    /// Removes health; the base version does nothing.
    virtual void TakeDamage(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart,
                            Ref<GameObject> origin) {}
    /// Receiver of "HitCallback": hands the record to TakeDamage, dead or not.
    void HitCallback(DamageInfo damageInfo);
    /// A kit damager's blow, as TakeDamage (no body part).
    void ReceiveDamage(float damage, Vector3 point, Vector3 direction, GameObject* origin) override;

    /// The record the last "HitCallback" brought, as it came (none before the first).
    const std::optional<DamageInfo>& lastDamageInfo() const { return lastDamageInfo_; }

private:
    std::optional<DamageInfo> lastDamageInfo_;
};

}  // namespace horde
