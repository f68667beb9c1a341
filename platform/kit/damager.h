// The kit's damager: whatever carries it (a blade, a fist, a trap, a thrown thing) hurts the
// health it touches, once a contact, and reports the hit as the kit's bullets do.
#pragma once

#include "platform/engine.h"

namespace horde {

class Collider;

/// A health outside the kit that a Damager can hurt; health components of the game implement
/// it beside being components.
class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    /// `direction`: from the damager towards what it hit; `origin`: who is credited, or null.
    virtual void ReceiveDamage(float damage, Vector3 point, Vector3 direction, GameObject* origin) = 0;
};

class Damager : public Component {
    HORDE_COMPONENT(Damager)
public:
    float Damage = 25;  // health points a contact takes
    /// Who is credited with the hits (its tag goes with each report); this object's root when unset.
    Ref<GameObject> Owner;
    LayerMask HitLayers = LayerMask::all();  // layers of the colliders it hurts

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    /// Deals the damage to the health of `target`'s object (a QorHealth, else a DamageReceiver,
    /// on it or above it) at `point`; returns whether there was one to hurt.
    bool DealDamage(Collider& target, Vector3 point);
};

}  // namespace horde
