// A collider's share of a character's health: damage dealt to it is scaled by its multiplier and
// passed on to the character it belongs to.
#pragma once

#include "platform/engine.h"

namespace horde {

class Collider;

class DamageableBodyPart : public Component {
    HORDE_COMPONENT(DamageableBodyPart)
public:
    float DamageMultiplier = 1;

    /// Deals DamageMultiplier × damage to the character: its QorHealth (on this object or an
    /// ancestor) when it has one, else "EnemyDamage" sent up the hierarchy. Returns what was dealt.
    float DoDamage(float damage, Vector3 hitPosition);
    /// What a blow of `damage` deals through this part.
    float scaled(float damage) { return multiplier() * damage; }
    /// Bullets that strike the part hurt the character through it.
    void OnTriggerEnter(Collider& other) override;

private:
    float multiplier();
    bool reported_ = false;
};

}  // namespace horde
