// The character kit's health: hit points, damage and a death event for scenes to bind.
#pragma once

#include "platform/engine.h"

namespace horde {

class QorHealth : public Component {
    HORDE_COMPONENT(QorHealth)
public:
    float Health = 100;
    float MaxHealth = 100;
    /// Runs once, when Health reaches 0.
    Event OnDeath;
    /// Runs on every blow of DoDamage that lowers Health (the fatal one too, before OnDeath).
    Event OnDamaged;

    /// Lowers Health by `damage` (never below 0); the blow that empties it is the death.
    /// Damage that is not a positive number is ignored.
    void DoDamage(float damage, Vector3 hitPosition);
    bool isDead() const { return dead_; }

    /// Health lowered by other means (a scene or a script writing it) also ends in death.
    void Update() override;

private:
    void Die();
    bool dead_ = false;
};

}  // namespace horde
