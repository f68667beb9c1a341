/*
 * The steps work together through the StateController: FindCoverAction picks the held cover spot,
 * TakeCoverDecision tells when to use it and ReturnToCoverAction walks back to it. The shot count
 * and the cover timer decide between firing and hiding. Having no spot is marked by the value
 * kNoCoverSpot, which is compared exactly.
 */
#include "game/soldier_ai/CoverSteps.h"

#include "platform/navigation.h"

namespace horde {

HORDE_REGISTER_AI_STEP(FindCoverAction) {}
HORDE_REGISTER_AI_STEP(TakeCoverDecision) {}
HORDE_REGISTER_AI_STEP(ReturnToCoverAction) {}
HORDE_REGISTER_AI_STEP(AdvanceCoverDecision) {
    r.field("waitRounds", &AdvanceCoverDecision::waitRounds);
    r.field("targetNear", &AdvanceCoverDecision::targetNear);
}
HORDE_REGISTER_AI_STEP(GoToShotSpotAction) {}
HORDE_REGISTER_AI_STEP(ReachedPointDecision) {}

namespace {
bool holdsNoSpot(const StateController& c) { return ExactlyEqual(c.CoverSpot(), kNoCoverSpot); }
}  // namespace

void FindCoverAction::OnEnableAction(StateController& c) {
    c.focusSight = false;
    c.enemyAnimation->AbortPendingAim();
    c.enemyAnimation->Crouch(false);  // the animator bool "Crouch"

    auto [id, spot] = c.coverLookup->GetBestCoverSpot(c);
    if (ExactlyEqual(spot, kNoCoverSpot)) {
        c.nav->SetDestination(c.position());
        return;
    }
    // Holding none, the held distance is infinite: any finite spot is nearer.
    float toNew = (c.personalTarget - spot).sqrMagnitude();
    float toHeld = holdsNoSpot(c) ? Mathf::Infinity : (c.personalTarget - c.CoverSpot()).sqrMagnitude();
    if (toNew < toHeld && !c.IsNearOtherSpot(spot, c.nearRadius)) {
        c.coverHash = id;
        c.CoverSpot(spot);
    }
    c.nav->SetDestination(c.CoverSpot());
    c.nav->speed = c.generalStats->evadeSpeed;
    // Marks the burst as spent, which TakeCoverDecision requires before it can answer yes.
    c.variables.currentShots = c.variables.shotsInRound;
}

bool TakeCoverDecision::Decide(StateController& c) {
    const EnemyVariables& v = c.variables;
    return v.currentShots >= v.shotsInRound && v.waitInCoverTimer <= v.coverTime && !holdsNoSpot(c);
}

void ReturnToCoverAction::OnEnableAction(StateController& c) {
    if (holdsNoSpot(c)) {
        c.nav->SetDestination(c.position());
        return;
    }
    c.nav->SetDestination(c.CoverSpot());
    c.nav->speed = c.generalStats->chaseSpeed;
    // With more than half a metre to walk the pending aim is dropped; nearer than that it is kept.
    if (Vector3::Distance(c.CoverSpot(), c.position()) > 0.5f) c.enemyAnimation->AbortPendingAim();
}

void ReturnToCoverAction::Act(StateController& c) {
    if (!ExactlyEqual(c.CoverSpot(), c.position())) c.focusSight = false;
}

void AdvanceCoverDecision::OnEnableDecision(StateController& c) {
    c.variables.waitRounds += 1;
    // Rolled once for each entry, not in Decide, where repeated calls would raise the chance. A
    // changeCoverChance of 30 succeeds when r is below 0.3.
    float r = Random::value();
    c.variables.advanceCoverDecision = r < c.classStats->changeCoverChance / 100.0f;
}

bool AdvanceCoverDecision::Decide(StateController& c) {
    // With waitRounds 1 the first entry answers no (1 <= 1); the second passes, resets the count
    // and gives the roll's answer. The reset comes even after a failed roll, so the wait starts
    // over, and further calls in the same entry answer no.
    if (c.variables.waitRounds <= waitRounds) return false;
    c.variables.waitRounds = 0;
    // The target is asked only when the roll succeeded.
    return c.variables.advanceCoverDecision && !(targetNear && targetNear->Decide(c));
}

void GoToShotSpotAction::OnEnableAction(StateController& c) {
    c.focusSight = false;
    c.nav->SetDestination(c.personalTarget);
    c.nav->speed = c.generalStats->chaseSpeed;
    c.enemyAnimation->AbortPendingAim();
}

bool ReachedPointDecision::Decide(StateController& c) {
    // While a path is still being computed the remaining distance does not describe it yet, so
    // arrival has to wait.
    return c.nav->remainingDistance() <= c.nav->stoppingDistance && !c.nav->pathPending();
}

}  // namespace horde
