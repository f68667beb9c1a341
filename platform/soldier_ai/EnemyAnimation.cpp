/*
 * Turns a soldier towards its target, reports when a requested aim may begin, and feeds speed and
 * crouching to the animator. Animate does this each step from the controller's state, and
 * pendingAim carries an aim request across steps until the turn is finished. The animator is
 * optional throughout.
 */
#include "platform/soldier_ai/EnemyAnimation.h"

#include <cmath>

#include "platform/soldier_ai/StateController.h"

namespace horde {

HORDE_REGISTER(EnemyAnimation, Component) {
    t.field("gunMuzzle", &EnemyAnimation::gunMuzzle);
    t.field("aimedAngle", &EnemyAnimation::aimedAngle);
    t.field("angularSpeed", &EnemyAnimation::angularSpeed);
    t.field("pendingAim", &EnemyAnimation::pendingAim);
    t.note("Drives a soldier's animator, turning and aiming; see docs/soldier_ai.md.");
}

void EnemyAnimation::Awake() {
    anim = GetComponentInChildren<Animator>(true);
    // Parameter names are hashed once here, so that each step passes only the numbers.
    speedHash_ = Animator::StringToHash("Speed");
    crouchHash_ = Animator::StringToHash("Crouch");
}

void EnemyAnimation::AbortPendingAim() {
    pendingAim = false;
    if (auto* c = GetComponent<StateController>()) c->Aiming(false);
}

void EnemyAnimation::Crouch(bool crouched) {
    crouched_ = crouched;
    if (anim) anim->SetBool(crouchHash_, crouched);
}

// Without a muzzle object, a point 1.4 metres above the soldier's origin stands in.
Vector3 EnemyAnimation::muzzlePosition() const {
    if (GameObject* m = gunMuzzle.get()) return m->transform().position();
    return transform().position() + Vector3::up() * 1.4f;
}

void EnemyAnimation::Animate(StateController& c, float dt) {
    NavMeshAgent* nav = c.nav;
    bool facePoint = c.focusSight || c.strafing();
    // Only one side may turn the body: the agent while it walks freely, this method while the
    // soldier faces a point.
    if (nav) nav->updateRotation = !facePoint;
    angularSpeed = 0;
    if (facePoint && dt > 0) {
        Vector3 to = c.personalTarget - c.position();
        to.y = 0;
        if (to.sqrMagnitude() > 1e-6f) {
            Transform& t = transform();
            float current = t.eulerAngles().y;
            float wanted = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
            // Takes the short way round: from 350 to 10 degrees is +20. At 360 degrees per second
            // and a step of 0.02, this step turns 7.2.
            float delta = Mathf::DeltaAngle(current, wanted);
            float step = (c.generalStats ? c.generalStats->turnSpeed : 360.0f) * dt;
            if (std::fabs(delta) > aimedAngle) {
                float turn = std::fabs(delta) <= step ? delta : std::copysign(step, delta);
                t.setRotation(Quaternion::Euler(0, current + turn, 0));
                angularSpeed = std::fabs(turn) / dt;
            }
        }
        // Aiming waits for a step that needed no turn, so it starts one step after the last
        // rotation. The flag is cleared first, so one request gives one call.
        if (pendingAim && angularSpeed == 0) {
            pendingAim = false;
            c.Aiming(true);
        }
    }
    if (anim && nav) anim->SetFloat(speedHash_, nav->velocity().magnitude());
}

}  // namespace horde
