/*
 * Takes points off Health until it reaches zero, then logs the dummy and deactivates its object;
 * later calls return at once.
 */
#include "game/player/TargetDummy.h"

namespace horde {

HORDE_REGISTER(TargetDummy, Component) {
    t.field("Health", &TargetDummy::Health);
    t.method("EnemyDamage", &TargetDummy::EnemyDamage);
}

void TargetDummy::EnemyDamage(float damage) {
    if (Health <= 0) return;
    Health -= damage;
    if (Health > 0) return;
    Log::Info("Dummy down: " + name());
    gameObject()->SetActive(false);
}

}  // namespace horde
