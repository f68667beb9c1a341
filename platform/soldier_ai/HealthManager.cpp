#include "platform/soldier_ai/HealthManager.h"

namespace horde {

HORDE_REGISTER(HealthManager, Component) {
    t.field("dead", &HealthManager::dead);
    t.method("HitCallback", &HealthManager::HitCallback);
}

void HealthManager::HitCallback(DamageInfo damageInfo) {
    TakeDamage(damageInfo.location, damageInfo.direction, damageInfo.damage, damageInfo.bodyPart,
               damageInfo.origin);
}

}  // namespace horde
