/*
 * Brings two kinds of blow, a "HitCallback" record and a kit damager's call, to the one virtual
 * TakeDamage that derived health components override.
 */
#include "platform/soldier_ai/HealthManager.h"

#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(HealthManager, Component) {
    t.field("dead", &HealthManager::dead);
    t.state("lastDamageInfo", [](const HealthManager& h) {
        // An empty value stands for no hit record yet.
        if (!h.lastDamageInfo()) return Value();
        const HealthManager::DamageInfo& d = *h.lastDamageInfo();
        Value v = Value::object();
        v.set("location", Codec<Vector3>::write(d.location));
        v.set("direction", Codec<Vector3>::write(d.direction));
        v.set("damage", d.damage);
        v.set("bodyPart", Codec<Ref<Collider>>::write(d.bodyPart));
        v.set("origin", Codec<Ref<GameObject>>::write(d.origin));
        return v;
    });
    t.method("HitCallback", &HealthManager::HitCallback);
    t.method("TakeDamage", &HealthManager::TakeDamage);
}

void HealthManager::HitCallback(DamageInfo damageInfo) {
    // Stored before the call, so an override of TakeDamage can already read this hit through
    // lastDamageInfo.
    lastDamageInfo_ = damageInfo;
    TakeDamage(damageInfo.location, damageInfo.direction, damageInfo.damage, damageInfo.bodyPart, damageInfo.origin);
}

void HealthManager::ReceiveDamage(float damage, Vector3 point, Vector3 direction, GameObject* origin) {
    // The arguments change order here, and lastDamageInfo_ keeps the previous record.
    TakeDamage(point, direction, damage, {}, Ref<GameObject>(origin));
}

}  // namespace horde
