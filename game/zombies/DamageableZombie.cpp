#include "game/zombies/DamageableZombie.h"

#include <cmath>
#include <limits>

#include "platform/kit.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(DamageableZombie, Component) {}

namespace {
// Drops the fraction; out-of-range and non-finite damage saturate instead of overflowing.
int wholeDamage(float damage) {
    if (std::isnan(damage)) return 0;
    constexpr float lo = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float hi = 2147483520.0f;  // the largest float below INT_MAX
    return static_cast<int>(std::trunc(std::fmin(std::fmax(damage, lo), hi)));
}
}  // namespace

void DamageableZombie::OnTriggerEnter(Collider& other) {
    GameObject* source = other.gameObject();
    if (!source->CompareTag("Bullet")) return;
    Bullet* bullet = source->GetComponent<Bullet>();
    if (!bullet) return;  // tagged like a bullet but nothing to read
    gameObject()->SendMessage("EnemyDamage", std::any(wholeDamage(bullet->BulletDamage)),
                              SendMessageOptions::RequireReceiver);
    bullet->DestroyBullet(0);
}

}  // namespace horde
