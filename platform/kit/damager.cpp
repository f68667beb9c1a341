/*
 * Turns a physics contact into damage on whatever health the touched object belongs to. Both
 * callbacks work out a contact point and hand it to DealDamage, which filters by layer and owner,
 * prefers a QorHealth to a DamageReceiver, and reports the hit only once damage has been handed
 * over.
 */
#include "platform/kit/damager.h"

#include "platform/kit/health.h"
#include "platform/kit/hit_report.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(Damager, Component) {
    t.field("Damage", &Damager::Damage);
    t.field("Owner", &Damager::Owner);
    t.field("HitLayers", &Damager::HitLayers);
}

namespace {
GameObject& rootOf(GameObject& o) {
    GameObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}
// DamageReceiver is no Component, hence the cast over each object's components. The nearest
// enabled one wins; a disabled one is passed over and the climb goes on.
DamageReceiver* receiverAbove(GameObject& o) {
    for (GameObject* g = &o; g; g = g->parent())
        for (auto& c : g->components())
            if (auto* r = dynamic_cast<DamageReceiver*>(c.get()); r && c->enabled()) return r;
    return nullptr;
}
}  // namespace

void Damager::OnTriggerEnter(Collider& other) { DealDamage(other, other.ClosestPoint(transform().position())); }

void Damager::OnCollisionEnter(const Collision& collision) {
    Collider* other = collision.collider.get();
    if (!other) return;
    DealDamage(*other,
               collision.contacts.empty() ? other->ClosestPoint(transform().position()) : collision.contacts[0].point);
}

bool Damager::DealDamage(Collider& target, Vector3 point) {
    GameObject& hit = *target.gameObject();
    GameObject* owner = Owner ? Owner.get() : &rootOf(*gameObject());
    // Never the hand that holds it.
    if (!HitLayers.contains(hit.layer()) || hit.transform().IsChildOf(owner->transform())) return false;
    if (auto* health = hit.GetComponentInParent<QorHealth>()) {
        // A dead QorHealth ends the search: no receiver is tried and nothing is reported.
        if (health->isDead()) return false;
        health->DoDamage(Damage, point);
    } else if (DamageReceiver* receiver = receiverAbove(hit)) {
        receiver->ReceiveDamage(Damage, point, (point - transform().position()).normalized(), owner);
    } else {
        return false;
    }
    ReportHit(hit.tag(), ShooterTag(owner), point, Damage);
    return true;
}

}  // namespace horde
