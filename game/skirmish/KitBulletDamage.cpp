#include "game/skirmish/KitBulletDamage.h"

#include "platform/kit.h"
#include "platform/physics.h"
#include "platform/soldier_ai.h"

namespace horde {

HORDE_REGISTER(KitBulletDamage, Component) { t.method("EnemyDamage", &KitBulletDamage::EnemyDamage); }

void KitBulletDamage::EnemyDamage(float damage) {
    // A body part's share of a blow or a blast: the hit is felt at the chest, from the front.
    Transform& t = transform();
    HealthManager::DamageInfo info(t.position() + Vector3(0, 1.3f, 0), -t.forward(), damage, Ref<Collider>(),
                                   Ref<GameObject>());
    gameObject()->SendMessage("HitCallback", info, SendMessageOptions::DontRequireReceiver);
}

void KitBulletDamage::OnTriggerEnter(Collider& other) {
    GameObject* source = other.gameObject();
    if (!source->CompareTag("Bullet")) return;
    Bullet* bullet = source->GetComponent<Bullet>();
    if (!bullet) return;
    Transform& b = source->transform();
    // The hit is felt from the bullet's side; the shooter is not known to a kit bullet.
    HealthManager::DamageInfo info(b.position(), b.forward(), bullet->BulletDamage,
                                   Ref<Collider>(GetComponent<Collider>()), Ref<GameObject>());
    gameObject()->SendMessageUpwards("HitCallback", info, SendMessageOptions::DontRequireReceiver);
    bullet->DestroyBullet(0);
}

}  // namespace horde
