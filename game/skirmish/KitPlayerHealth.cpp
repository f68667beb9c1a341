/*
 * Forwards hits to the QorHealth found in Awake and mirrors its dead state, both after a hit and
 * once a frame. Without a QorHealth, hits do nothing.
 */
#include "game/skirmish/KitPlayerHealth.h"

#include "platform/kit.h"

namespace horde {

HORDE_REGISTER(KitPlayerHealth, HealthManager) {
    t.note("Passes hit-scan hits to the kit's QorHealth on the same object; dead when it is.");
}

void KitPlayerHealth::Awake() {
    health_ = GetComponent<QorHealth>();
    if (!health_) Log::Error("KitPlayerHealth on " + gameObject()->name() + " needs a QorHealth beside it");
}

void KitPlayerHealth::TakeDamage(Vector3 location, Vector3, float damage, Ref<Collider>, Ref<GameObject>) {
    QorHealth* h = health_.get();
    if (!h || dead) return;
    h->DoDamage(damage, location);
    // Read back at once, so a second hit in the same frame is already refused above.
    dead = h->isDead();
}

// Health can also run out by other means (a script writing it).
void KitPlayerHealth::Update() {
    if (QorHealth* h = health_.get()) dead = h->isDead();
}

}  // namespace horde
