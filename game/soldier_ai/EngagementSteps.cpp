/*
 * These steps carry a soldier through a fight: whether to stay engaged, turning to the target and
 * strafing, ending a burst, reloading, and noticing the target's death. Most of what they read and
 * write are flags, counters and timers on the StateController. FocusMoveAction and WaitedDecision
 * also keep progress in their own fields, which the entry call sets, so it must run before Act or
 * Decide.
 */
#include "game/soldier_ai/EngagementSteps.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/navigation.h"
#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER_AI_STEP(EngageDecision) {
    r.field("isViewing", &EngageDecision::isViewing);
    r.field("targetNear", &EngageDecision::targetNear);
}
HORDE_REGISTER_AI_STEP(FeelAlertDecision) {}
HORDE_REGISTER_AI_STEP(FocusMoveAction) {
    r.field("clearShotDecision", &FocusMoveAction::clearShotDecision);
    r.field("currentDest", &FocusMoveAction::currentDest);
    r.field("aligned", &FocusMoveAction::aligned);
}
HORDE_REGISTER_AI_STEP(SpotFocusAction) {}
HORDE_REGISTER_AI_STEP(ExitFocusAction) {}
HORDE_REGISTER_AI_STEP(EndBurstDecision) {}
HORDE_REGISTER_AI_STEP(ReloadAction) {}
HORDE_REGISTER_AI_STEP(TargetDeadDecision) {}
HORDE_REGISTER_AI_STEP(WaitedDecision) {
    r.field("maxTimeToWait", &WaitedDecision::maxTimeToWait);
    r.field("timeToWait", &WaitedDecision::timeToWait);
    r.field("startTime", &WaitedDecision::startTime);
}
HORDE_REGISTER_AI_STEP(DebugAimAction) {}

bool EngageDecision::Decide(StateController& c) {
    // Contact by either test restarts the blind period; targetNear is asked only when isViewing is
    // unset or says no.
    if ((isViewing && isViewing->Decide(c)) || (targetNear && targetNear->Decide(c))) {
        c.variables.blindEngageTimer = 0;
        return true;
    }
    // Without contact the soldier stays engaged until the timer reaches the limit: with a
    // blindEngageTime of 10, a timer at 9.9 still answers yes, while at 10 it is reset and the
    // answer is no.
    if (c.variables.blindEngageTimer < c.blindEngageTime) return true;
    c.variables.blindEngageTimer = 0;
    return false;
}

bool FeelAlertDecision::Decide(StateController& c) { return c.variables.feelAlert; }

void FocusMoveAction::OnEnableAction(StateController& c) {
    // Both flags start equal, so Act leaves Aiming alone until a clear shot first appears.
    c.hadClearShot = c.haveClearShot = false;
    // Remembered because Act replaces the destination while the soldier turns, and puts this one
    // back afterwards.
    currentDest = c.nav->destination();
    c.focusSight = true;
    aligned = false;
}

void FocusMoveAction::Act(StateController& c) {
    if (!aligned) {
        // Stand and turn to the point until the turn is done.
        c.nav->SetDestination(c.personalTarget);
        // At speed 0 the destination serves only as something to turn to.
        c.nav->speed = 0;
        // Calls end here while the turn lasts. The call that finds it done restores the route and
        // speed, and shots are tested from the next call on.
        if (c.enemyAnimation->angularSpeed != 0) return;
        c.Strafing(true);
        aligned = true;
        c.nav->SetDestination(currentDest);
        c.nav->speed = c.generalStats->evadeSpeed;
        return;
    }
    c.haveClearShot = clearShotDecision && clearShotDecision->Decide(c);
    // Acts only on a change, so the aim is not set again every frame. An unset clearShotDecision
    // counts as no clear shot.
    if (c.haveClearShot != c.hadClearShot) {
        c.Aiming(c.haveClearShot);
        // A soldier heading for its cover spot keeps going; elsewhere it stops to shoot.
        if (c.haveClearShot && !ExactlyEqual(currentDest, c.CoverSpot())) c.nav->SetDestination(c.position());
    }
    c.hadClearShot = c.haveClearShot;
}

void SpotFocusAction::Act(StateController& c) {
    c.nav->SetDestination(c.personalTarget);
    c.nav->speed = 0;
}

void ExitFocusAction::OnEnableAction(StateController& c) {
    c.focusSight = false;
    // With this cleared, FeelAlertDecision answers no until the alert is raised again.
    c.variables.feelAlert = false;
    c.variables.hearAlert = false;
    // Undoes the strafing that FocusMoveAction switched on once its turn was done.
    c.Strafing(false);
    c.nav->SetDestination(c.personalTarget);
    c.nav->speed = 0;
}

// Reaching the round's size is enough: with shotsInRound 5, the count of 5 ends the burst.
bool EndBurstDecision::Decide(StateController& c) { return c.variables.currentShots >= c.variables.shotsInRound; }

void ReloadAction::Act(StateController& c) {
    // The reloading flag keeps repeated calls from setting the trigger and playing the sound again
    // during one reload.
    if (c.reloading || c.bullets > 0) return;
    c.enemyAnimation->anim->SetTrigger("Reload");
    c.reloading = true;
    if (c.classStats->reloadSound)
        AudioSource::PlayClipAtPoint(c.classStats->reloadSound, c.enemyAnimation->muzzlePosition(), 2);
}

bool TargetDeadDecision::Decide(StateController& c) {
    // The health is looked up on the root object, so aimTarget may be a child deep in the target's
    // hierarchy. With no target or no health there, the error is logged and the target counts as
    // alive.
    if (GameObject* target = c.aimTarget.get())
        if (auto* health = target->transform().root().gameObject().GetComponent<HealthManager>()) return health->dead;
    Log::Error("Assign a health manager to" + c.gameObject()->name());
    return false;
}

void WaitedDecision::OnEnableDecision(StateController&) {
    // Each entry draws a new wait: 1.5 drawn at time 20 makes Decide answer yes from 21.5 on.
    timeToWait = Random::Range(0.0f, maxTimeToWait);
    startTime = Time::time();
}

bool WaitedDecision::Decide(StateController&) { return Time::time() - startTime >= timeToWait; }

// The hearing test is created here, not linked as a field; until it exists Act does nothing.
void DebugAimAction::OnAssetLoaded() { hearDecision = std::make_unique<HearDecision>(); }

void DebugAimAction::OnEnableAction(StateController& c) {
    c.enemyAnimation->pendingAim = true;
    // A point straight ahead gives the soldier something to aim at before a target is heard: from
    // the origin, facing along z with a radius of 10, it is (0, 0, 10).
    c.personalTarget = c.position() + c.transform().forward() * c.perceptionRadius;
}

void DebugAimAction::Act(StateController& c) {
    if (!hearDecision || !hearDecision->Decide(c)) return;
    c.targetInSight = true;
    c.focusSight = true;
    GameObject* target = c.aimTarget.get();
    if (!target) return;
    c.personalTarget = target->transform().position();
    Vector3 muzzle = c.enemyAnimation->muzzlePosition();
    // Without a muzzle object the soldier's own transform supplies the direction of the red ray.
    Transform* gun = c.enemyAnimation->gunMuzzle ? &c.enemyAnimation->gunMuzzle->transform() : &c.transform();
    Debug::DrawRay(muzzle, gun->right() * -1.0f, Color(1, 0, 0, 1));
    Debug::DrawLine(muzzle, c.personalTarget, Color(0, 1, 0, 1));
}

}  // namespace horde
