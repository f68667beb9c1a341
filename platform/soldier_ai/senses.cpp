/*
 * Answers what a soldier perceives, from the radii, eye position and target on its controller.
 * Look and focus share one visibility test that asks for a clear line last, and a visible target
 * is recorded on the controller, where the firing and searching steps pick up personalTarget.
 * Hearing a moving target updates that point too, without needing a clear line; the clear-shot
 * test only reads it.
 */
#include "platform/soldier_ai/senses.h"

#include <cmath>

#include "platform/soldier_ai/StateController.h"

namespace horde {

HORDE_REGISTER_AI_STEP(LookDecision) {}
HORDE_REGISTER_AI_STEP(FocusDecision) {
    r.field("sense", &FocusDecision::sense);
    r.field("invalidateCoverSpot", &FocusDecision::invalidateCoverSpot);
}
HORDE_REGISTER_AI_STEP(ClearShotDecision) {}
HORDE_REGISTER_AI_STEP(HearDecision) {}

namespace {
// Seeing the target: within `radius` (and, for sight, the view cone) with nothing between.
bool targetVisible(StateController& c, float radius, bool useViewCone) {
    GameObject* target = c.aimTarget.get();
    if (!target || !target->activeInHierarchy()) return false;
    Vector3 eye = c.eyePosition();
    Vector3 aim = c.targetPoint();
    Vector3 to = aim - eye;
    if (to.sqrMagnitude() > radius * radius) return false;
    if (useViewCone) {
        // The cone is judged on the ground plane: 120 degrees gives a threshold of cos 60 = 0.5,
        // which a target 50 degrees aside passes with 0.64. A target straight above or below has
        // no bearing and skips the test.
        Vector3 flat(to.x, 0, to.z);
        float len = flat.magnitude();
        if (len > 1e-4f) {
            float cosHalf = std::cos(c.viewAngle * 0.5f * Mathf::Deg2Rad);
            if (Vector3::Dot(flat / len, c.transform().forward()) < cosHalf) return false;
        }
    }
    return c.LineClear(eye, aim);
}

void see(StateController& c) {
    c.targetInSight = true;
    c.personalTarget = c.aimTarget->transform().position();
}
}  // namespace

bool LookDecision::Decide(StateController& c) {
    // Cleared first, so a failed look leaves the flag false; FocusDecision does not clear it.
    c.targetInSight = false;
    if (!targetVisible(c, c.viewRadius, true)) return false;
    see(c);
    return true;
}

bool FocusDecision::Decide(StateController& c) {
    // An alert succeeds without a sighting: personalTarget, targetInSight and the held cover stay
    // as they are, even with invalidateCoverSpot.
    if (sense != FocusSense::Near && c.variables.feelAlert &&
        c.LineClear(c.eyePosition(), c.personalTarget + Vector3::up() * 1.2f))
        return true;
    float radius = sense == FocusSense::Near         ? c.nearRadius
                   : sense == FocusSense::Perception ? c.perceptionRadius
                                                     : c.viewRadius;
    if (!targetVisible(c, radius, false)) return false;
    see(c);
    if (invalidateCoverSpot) c.CoverSpot(kNoCoverSpot);
    return true;
}

bool ClearShotDecision::Decide(StateController& c) {
    if (GameObject* t = c.aimTarget.get();
        t && (t->transform().position() - c.position()).sqrMagnitude() <= c.nearRadius * c.nearRadius)
        return true;
    float standing = c.generalStats ? c.generalStats->eyeHeight : 1.6f;
    return c.LineClear(c.position() + Vector3::up() * standing, c.personalTarget + Vector3::up() * 1.2f);
}

bool HearDecision::Decide(StateController& c) {
    // Consumed on reading, so one alert gives one true answer; personalTarget is left as it
    // stands.
    if (c.variables.hearAlert) {
        c.variables.hearAlert = false;
        return true;
    }
    GameObject* t = c.aimTarget.get();
    if (!t || !t->activeInHierarchy() || !c.generalStats) return false;
    Vector3 p = t->transform().position();
    if ((p - c.position()).sqrMagnitude() > c.perceptionRadius * c.perceptionRadius) return false;
    if (c.targetVelocity().magnitude() <= c.generalStats->hearSpeed) return false;
    c.personalTarget = p;
    return true;
}

}  // namespace horde
