// The kit player's side of hit-scan combat: a HealthManager on the player's object that turns
// the soldiers' hits ("HitCallback") into damage of the kit's health, and is dead when it is.
#pragma once

#include "platform/soldier_ai.h"

namespace horde {

class QorHealth;

class KitPlayerHealth : public HealthManager {
    HORDE_COMPONENT(KitPlayerHealth)
public:
    void TakeDamage(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart,
                    Ref<GameObject> origin) override;
    void Awake() override;
    void Update() override;

private:
    Ref<QorHealth> health_;
};

}  // namespace horde
