// A soldier's health: hits from "HitCallback" or TakeDamage lower it, alert the soldier to
// where the shot came from, show the health billboard and size its bar; at 0 the soldier dies
// once (its brain is switched off, the death animation plays, the billboard hides). Health
// lowered by other means (a script writing it) counts as a hit in the next frame.
#pragma once

#include "platform/soldier_ai/HealthManager.h"

namespace horde {

class EnemyHealth : public HealthManager {
    HORDE_COMPONENT(EnemyHealth)
public:
    float health = 100;         // health points left
    float maxHealth = 0;        // the health when it wakes (0: taken then)
    Ref<GameObject> healthHUD;  // the billboard: an object with a SetVisible operation and a "Bar" child

    void TakeDamage(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart,
                    Ref<GameObject> origin) override;

    void Awake() override;
    void Update() override;

private:
    void Hurt(Ref<GameObject> origin);
    void Die();
    void ShowBillboard();
    float seenHealth_ = 0;  // health after the last hit taken
};

}  // namespace horde
