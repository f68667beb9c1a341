#include "platform/kit/explosion.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/kit/body_part.h"
#include "platform/kit/health.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(Explosion, Component) {
    t.field("Radius", &Explosion::Radius);
    t.field("Force", &Explosion::Force);
    t.field("UpwardsModifier", &Explosion::UpwardsModifier);
    t.field("Damage", &Explosion::Damage);
    t.field("Layers", &Explosion::Layers);
    t.field("FractureDestructibles", &Explosion::FractureDestructibles);
    t.field("ExplodeOnStart", &Explosion::ExplodeOnStart);
    t.field("Effect", &Explosion::Effect);
    t.field("EffectLifetime", &Explosion::EffectLifetime);
    t.method("Explode", &Explosion::Explode);
}

void Explosion::Start() {
    if (ExplodeOnStart) Explode();
}

void Explosion::sanitise() {
    // A blast from a broken document still goes off, with sane amounts, and says so once.
    auto fix = [this](float& value, float fallback, const char* field) {
        if (std::isfinite(value) && value >= 0) return;
        if (!reported_)
            Log::Error("Explosion on '" + name() + "': " + field + " must be a number of 0 or more; " +
                       std::to_string(static_cast<int>(fallback)) + " is used");
        reported_ = true;
        value = fallback;
    };
    fix(Radius, 5, "Radius");
    fix(Force, 12, "Force");
    fix(UpwardsModifier, 0, "UpwardsModifier");
    fix(Damage, 100, "Damage");
    fix(EffectLifetime, 3, "EffectLifetime");
}

float Explosion::falloff(float distance) const {
    return Radius > 0 ? Mathf::Clamp01(1 - distance / Radius) : 0;
}

void Explosion::Explode() {
    sanitise();
    const Vector3 centre = transform().position();
    if (const GameObject* effect = Effect.get()) Destroy(Instantiate(*effect, centre, transform().rotation()), EffectLifetime);

    // Each character is hurt once, at its nearest collider; each body pushed once; each prop
    // broken once. The colliders come in the physics world's order, which is deterministic.
    std::unordered_set<const Object*> hurt, pushed, broken;
    std::vector<Ref<GameObject>> toBreak;
    for (Collider* c : Physics::OverlapSphere(centre, Radius, Layers, QueryTriggerInteraction::Ignore)) {
        GameObject* o = c->gameObject();
        const bool ownPiece = o->transform().IsChildOf(transform());  // pushed, never hurt or broken
        const float distance = Vector3::Distance(centre, c->ClosestPoint(centre));
        const float share = falloff(distance);

        if (Damage > 0 && share > 0 && !ownPiece) {
            if (QorHealth* health = o->GetComponentInParent<QorHealth>()) {
                if (hurt.insert(health).second) health->DoDamage(Damage * share, centre);
            } else if (GameObject* root = &o->transform().root().gameObject(); hurt.insert(root).second) {
                // Characters without the kit's health take "EnemyDamage" at their root, once,
                // whichever of their colliders (body parts included) the blast met first.
                root->SendMessage("EnemyDamage", std::any(Damage * share), SendMessageOptions::DontRequireReceiver);
            }
        }
        if (Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic && pushed.insert(body).second) {
            Vector3 away = body->position() - centre;
            away = away.sqrMagnitude() > 1e-6f ? away.normalized() : Vector3::up();
            body->AddForce((away + Vector3::up() * UpwardsModifier) * (Force * share), ForceMode::VelocityChange);
        }
        if (FractureDestructibles && !ownPiece && broken.insert(o).second) toBreak.emplace_back(o);
    }
    for (const Ref<GameObject>& o : toBreak)
        if (GameObject* prop = o.get(); prop && !prop->destroyed())
            prop->SendMessage("FractureThisObject", {}, SendMessageOptions::DontRequireReceiver);
}

}  // namespace horde
