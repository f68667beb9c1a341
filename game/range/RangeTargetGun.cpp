/*
 * Start settles the target and launches an endless coroutine that waits out the interval, then
 * fires. Fire casts one ray towards the target and sends the damage to the collider it meets, so
 * an obstacle on a masked layer takes the hit instead. A LineRenderer on this object is optional
 * and only draws the shot.
 */
#include "game/range/RangeTargetGun.h"

#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/soldier_ai.h"

namespace horde {

HORDE_REGISTER(RangeTargetGun, Component) {
    t.field("target", &RangeTargetGun::target);
    t.field("interval", &RangeTargetGun::interval);
    t.field("damage", &RangeTargetGun::damage);
    t.field("range", &RangeTargetGun::range);
    t.field("shotMask", &RangeTargetGun::shotMask);
}

void RangeTargetGun::Start() {
    if (!target) target = World::current().FindWithTag("Player");
    if (interval <= 0) {
        Log::Error("RangeTargetGun on " + gameObject()->path() + ": interval must be positive; this gun will not fire");
        return;
    }
    StartCoroutine(FireLoop());
}

Routine RangeTargetGun::FireLoop() {
    for (;;) {
        co_await WaitForSeconds(interval);
        Fire();
    }
}

void RangeTargetGun::Fire() {
    GameObject* victim = target.get();
    if (!victim) return;
    // A dead victim silences the gun without ending the loop, so firing resumes if dead is
    // cleared.
    if (auto* health = victim->GetComponentInParent<HealthManager>(); health && health->dead) return;
    Vector3 from = transform().position();
    Vector3 to = victim->transform().position();
    // Carries transform changes made this frame into the physics scene, so the ray meets colliders
    // where they are now.
    Physics::SyncTransforms();
    RaycastHit hit;
    if (!Physics::Raycast(Ray(from, to - from), hit, range, shotMask) || !hit.collider) return;
    if (LineRenderer* line = GetComponent<LineRenderer>()) {
        line->SetPosition(0, from);
        line->SetPosition(1, hit.point);
        StartCoroutine(FlashLine());
    }
    HealthManager::DamageInfo info(hit.point, (to - from).normalized(), damage, hit.collider, gameObject());
    hit.collider->gameObject()->SendMessageUpwards("HitCallback", info, SendMessageOptions::DontRequireReceiver);
}

Routine RangeTargetGun::FlashLine() {
    if (LineRenderer* line = GetComponent<LineRenderer>()) line->setEnabled(true);
    co_await WaitForSeconds(0.1f);
    // Looked up again because the renderer may have been removed during the wait.
    if (LineRenderer* line = GetComponent<LineRenderer>()) line->setEnabled(false);
}

}  // namespace horde
