/*
 * Lowers health by each hit and, once none is left, sets dead before deactivating the object;
 * later hits are ignored.
 */
#include "game/range/RangeTarget.h"

namespace horde {

HORDE_REGISTER(RangeTarget, HealthManager) { t.field("health", &RangeTarget::health); }

void RangeTarget::TakeDamage(Vector3, Vector3, float damage, Ref<Collider>, Ref<GameObject>) {
    if (dead) return;
    health -= damage;
    if (health > 0) return;
    dead = true;
    Log::Info("Target down: " + name());
    gameObject()->SetActive(false);
}

}  // namespace horde
