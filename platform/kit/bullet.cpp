#include "platform/kit/bullet.h"

#include <algorithm>
#include <optional>

#include "platform/kit/body_part.h"
#include "platform/kit/hit_report.h"
#include "platform/kit/items.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(Bullet, Component) {
    t.field("BulletDamage", &Bullet::BulletDamage);
    t.field("Speed", &Bullet::Speed);
    t.field("LifeTime", &Bullet::LifeTime);
    t.field("HitLayers", &Bullet::HitLayers);
    t.field("Owner", &Bullet::Owner);
    t.method("DestroyBullet", &Bullet::DestroyBullet);
}

void Bullet::Awake() {
    collider_ = GetComponent<Collider>();
    if (!collider_) {
        auto* sphere = gameObject()->AddComponent<SphereCollider>();
        sphere->radius = 0.05f;
        collider_ = sphere;
    }
    collider_->isTrigger = true;
}

void Bullet::Start() {
    if (LifeTime > 0) DestroyBullet(LifeTime);
}

namespace {
// Where a ray that met a character's broad collider meets one of its body parts, tested exactly
// on their poses now (a crowd's part colliders may sit out of the world: only the broad one is
// filed). Null when the character has no body parts; `hasParts` says whether it has any.
std::optional<RaycastHit> throughBodyParts(const GameObject& character, const Ray& ray, float maxDistance,
                                           bool& hasParts) {
    const std::vector<DamageableBodyPart*> parts = character.GetComponentsInChildren<DamageableBodyPart>();
    hasParts = !parts.empty();
    std::optional<RaycastHit> best;
    std::vector<Collider*> shapes;
    for (const DamageableBodyPart* part : parts) {
        shapes.clear();
        part->gameObject()->GetComponents(shapes);
        for (const Collider* c : shapes) {
            RaycastHit hit;
            if (!c->isTrigger && c->Raycast(ray, hit, maxDistance) && (!best || hit.distance < best->distance))
                best = hit;
        }
    }
    return best;
}
}  // namespace

void Bullet::Update() {
    if (spent_ || !collider_) return;
    Transform& t = transform();
    const Vector3 from = t.position();
    const Vector3 dir = t.forward();
    const float step = Speed * Time::deltaTime();
    if (!(step > 0)) return;
    // The nearest solid thing on this frame's path that is not part of the bullet; a character
    // with body parts is met only where the path crosses one of them.
    const Ray ray(from, dir);
    auto hits = Physics::RaycastAll(ray, step, HitLayers, QueryTriggerInteraction::Ignore);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& h : hits) {
        if (!h.collider || h.collider->transform().IsChildOf(t)) continue;
        bool hasParts = false;
        if (std::optional<RaycastHit> part = throughBodyParts(*h.collider->gameObject(), ray, step, hasParts))
            return strike(*part->collider, part->point);
        if (hasParts) continue;  // through the broad shape, past every part
        return strike(*h.collider, h.point);
    }
    t.setPosition(from + dir * step);
}

namespace {
// Trigger-enter to the enabled components of one side's object, as the physics step would.
void deliverTriggerEnter(const Ref<GameObject>& receiver, const Ref<Collider>& other) {
    GameObject* o = receiver.get();
    if (!o || !o->activeInHierarchy()) return;
    std::vector<Ref<Component>> receivers;
    for (auto& c : o->components()) receivers.emplace_back(c.get());
    for (auto& c : receivers)
        if (Component* r = c.get(); r && r->enabled() && other) r->OnTriggerEnter(*other);
}
}  // namespace

void Bullet::strike(Collider& target, Vector3 point) {
    transform().setPosition(point);
    spent_ = true;
    Ref<Collider> other(&target);
    Ref<Collider> self = collider_;
    // A body part's hit is its character's (the top of its hierarchy), for what the part deals.
    DamageableBodyPart* part = target.gameObject()->GetComponent<DamageableBodyPart>();
    GameObject& struck = part ? target.transform().root().gameObject() : *target.gameObject();
    ReportHit(struck.tag(), ShooterTag(Owner.get()), point, part ? part->scaled(BulletDamage) : BulletDamage);
    deliverTriggerEnter(Ref<GameObject>(target.gameObject()), self);
    deliverTriggerEnter(Ref<GameObject>(gameObject()), other);
    if (Weapon* weapon = firedBy.get(); weapon && other) weapon->bulletStruck(struck);
    if (!gameObject()->destroyed()) DestroyBullet(0);  // what it struck let it be: it stops there
}

void Bullet::DestroyBullet(float delay) {
    if (delay <= 0) {
        spent_ = true;
        if (collider_) collider_->setEnabled(false);
    }
    Destroy(gameObject(), delay);
}

}  // namespace horde
