#include "platform/kit/bullet.h"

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

void Bullet::Update() {
    if (spent_ || !collider_) return;
    Transform& t = transform();
    const Vector3 from = t.position();
    const Vector3 dir = t.forward();
    const float step = Speed * Time::deltaTime();
    if (!(step > 0)) return;
    // The nearest solid thing on this frame's path that is not part of the bullet.
    const RaycastHit* nearest = nullptr;
    auto hits = Physics::RaycastAll(Ray(from, dir), step, HitLayers, QueryTriggerInteraction::Ignore);
    for (const RaycastHit& h : hits) {
        if (!h.collider || h.collider->transform().IsChildOf(t)) continue;
        if (!nearest || h.distance < nearest->distance) nearest = &h;
    }
    if (!nearest) {
        t.setPosition(from + dir * step);
        return;
    }
    strike(*nearest->collider, nearest->point);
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
    ReportHit(target.gameObject()->tag(), ShooterTag(Owner.get()), point, BulletDamage);
    deliverTriggerEnter(Ref<GameObject>(target.gameObject()), self);
    deliverTriggerEnter(Ref<GameObject>(gameObject()), other);
    if (Weapon* weapon = firedBy.get(); weapon && other) weapon->bulletStruck(*other->gameObject());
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
