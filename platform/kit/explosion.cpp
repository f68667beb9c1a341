#include "platform/kit/explosion.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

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
        if (!reported_) {
            std::ostringstream text;
            text << "Explosion on '" << name() << "': " << field << " must be a number of 0 or more; " << fallback
                 << " is used";
            Log::Error(text.str());
        }
        reported_ = true;
        value = fallback;
    };
    fix(Radius, 5, "Radius");
    fix(Force, 12, "Force");
    fix(UpwardsModifier, 0.5f, "UpwardsModifier");
    fix(Damage, 100, "Damage");
    fix(EffectLifetime, 3, "EffectLifetime");
}

float Explosion::falloff(float distance) const { return Radius > 0 ? Mathf::Clamp01(1 - distance / Radius) : 0; }

namespace {
// What a blast caught, each thing once, at the strongest share any of its colliders was caught
// at (its nearest), in the order the blast first met it (the physics world's, deterministic).
template <class T>
class Caught {
public:
    void add(T* item, float share) {
        const auto [at, fresh] = index_.try_emplace(item, items_.size());
        if (fresh) items_.emplace_back(item, share);
        else items_[at->second].second = std::fmax(items_[at->second].second, share);
    }
    const std::vector<std::pair<Ref<T>, float>>& items() const { return items_; }

private:
    std::unordered_map<const T*, size_t> index_;
    std::vector<std::pair<Ref<T>, float>> items_;
};
}  // namespace

void Explosion::Explode() {
    sanitise();
    const Vector3 centre = transform().position();
    if (const GameObject* effect = Effect.get())
        Destroy(Instantiate(*effect, centre, transform().rotation()), EffectLifetime);

    // Everything is gathered first and dealt with after: a character is hurt once and a body
    // pushed once, by its nearest collider, whatever order the colliders come in.
    Caught<QorHealth> healths;
    Caught<GameObject> roots;  // characters without the kit's health
    Caught<Rigidbody> bodies;
    Caught<GameObject> props;
    for (Collider* c : Physics::OverlapSphere(centre, Radius, Layers, QueryTriggerInteraction::Ignore)) {
        GameObject* o = c->gameObject();
        const bool ownPiece = o->transform().IsChildOf(transform());  // pushed, never hurt or broken
        const float share = falloff(Vector3::Distance(centre, c->ClosestPoint(centre)));
        if (Damage > 0 && share > 0 && !ownPiece) {
            if (QorHealth* health = o->GetComponentInParent<QorHealth>()) healths.add(health, share);
            else roots.add(&o->transform().root().gameObject(), share);
        }
        if (Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic) bodies.add(body, share);
        if (FractureDestructibles && !ownPiece) props.add(o, share);
    }

    for (const auto& [health, share] : healths.items())
        if (QorHealth* h = health.get()) h->DoDamage(Damage * share, centre);
    // "EnemyDamage" at the root is how the game's zombies take it, whichever of their colliders
    // (body parts included) the blast met.
    for (const auto& [root, share] : roots.items())
        if (GameObject* r = root.get(); r && !r->destroyed())
            r->SendMessage("EnemyDamage", std::any(Damage * share), SendMessageOptions::DontRequireReceiver);
    for (const auto& [body, share] : bodies.items()) {
        Rigidbody* b = body.get();
        if (!b) continue;
        Vector3 away = b->position() - centre;
        away = away.sqrMagnitude() > 1e-6f ? away.normalized() : Vector3::up();
        b->AddForce((away + Vector3::up() * UpwardsModifier) * (Force * share), ForceMode::VelocityChange);
    }
    for (const auto& [object, share] : props.items())
        if (GameObject* prop = object.get(); prop && !prop->destroyed())
            prop->SendMessage("FractureThisObject", {}, SendMessageOptions::DontRequireReceiver);
}

}  // namespace horde
