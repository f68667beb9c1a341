/*
 * Keeps hit points and announces damage and a single death, reached either through DoDamage or
 * through Update noticing an emptied Health.
 */
#include "platform/kit/health.h"

#include <cmath>

namespace horde {

HORDE_REGISTER(QorHealth, Component) {
    t.field("Health", &QorHealth::Health);
    t.field("MaxHealth", &QorHealth::MaxHealth);
    t.field("OnDeath", &QorHealth::OnDeath);
    t.field("OnDamaged", &QorHealth::OnDamaged);
    t.method("DoDamage", &QorHealth::DoDamage);
}

void QorHealth::DoDamage(float damage, Vector3 /*hitPosition*/) {
    if (dead_ || !std::isfinite(damage) || damage <= 0) return;
    Health = std::fmax(0.0f, Health - damage);
    OnDamaged.Invoke();
    if (Health <= 0) Die();
}

void QorHealth::Update() {
    if (!dead_ && Health <= 0) Die();
}

void QorHealth::Die() {
    // Set before OnDeath runs, so a listener that deals more damage returns early instead of
    // causing a second death.
    dead_ = true;
    Health = 0;
    OnDeath.Invoke();
}

}  // namespace horde
