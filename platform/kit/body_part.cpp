/*
 * Scales a blow by the part's multiplier and passes it to the QorHealth above it, or as a message
 * up the hierarchy when there is none. Bullet contacts arrive in OnTriggerEnter and take the same
 * path through DoDamage.
 */
#include "platform/kit/body_part.h"

#include <cmath>

#include "platform/kit/bullet.h"
#include "platform/kit/health.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(DamageableBodyPart, Component) { t.field("DamageMultiplier", &DamageableBodyPart::DamageMultiplier); }

float DamageableBodyPart::multiplier() {
    // Zero is valid and makes the part deal nothing. Negative, NaN or infinite values count as 1,
    // logged once per component because this runs on each hit.
    if (std::isfinite(DamageMultiplier) && DamageMultiplier >= 0) return DamageMultiplier;
    if (!reported_) {
        Log::Error("DamageableBodyPart on '" + name() + "': DamageMultiplier must be a number of 0 or more; 1 is used");
        reported_ = true;
    }
    return 1;
}

float DamageableBodyPart::DoDamage(float damage, Vector3 hitPosition) {
    // Rejecting negative blows keeps damage from turning into healing. With a multiplier of 2, a
    // blow of 10 deals and returns 20.
    if (!std::isfinite(damage) || damage <= 0) return 0;
    const float dealt = multiplier() * damage;
    if (QorHealth* health = GetComponentInParent<QorHealth>()) health->DoDamage(dealt, hitPosition);
    else gameObject()->SendMessageUpwards("EnemyDamage", std::any(dealt), SendMessageOptions::DontRequireReceiver);
    return dealt;
}

void DamageableBodyPart::OnTriggerEnter(Collider& other) {
    GameObject* source = other.gameObject();
    if (!source->CompareTag("Bullet")) return;
    Bullet* bullet = source->GetComponent<Bullet>();
    if (!bullet) return;
    DoDamage(bullet->BulletDamage, source->transform().position());
    bullet->DestroyBullet(0);
}

}  // namespace horde
