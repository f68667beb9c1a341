/*
 * Moves the soldier, fires its weapon and times its stay in cover, with everything per soldier
 * kept on the StateController passed in. Entering a state sets posture, destination and drawn
 * limits; the call once a frame then picks the next point, fires or counts time. CoverWaitAction
 * counts the visit that PeekDecision compares with the drawn delay. The controller's nav,
 * enemyAnimation and stats are dereferenced directly, so they must be set before a state is
 * entered.
 */
#include "platform/soldier_ai/framework_actions.h"

#include <cmath>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/soldier_ai/EnemyAnimation.h"
#include "platform/soldier_ai/HealthManager.h"
#include "platform/soldier_ai/StateController.h"

namespace horde {

HORDE_REGISTER_AI_STEP(PatrolAction) {}
HORDE_REGISTER_AI_STEP(SearchAction) {}
HORDE_REGISTER_AI_STEP(AttackAction) {}
HORDE_REGISTER_AI_STEP(CoverWaitAction) {}
HORDE_REGISTER_AI_STEP(PeekDecision) {}

namespace {

// A path still being computed is not an arrival; otherwise the missing-path rule below could
// replace a point before it was tried.
bool arrived(const NavMeshAgent& nav) {
    if (nav.pathPending()) return false;
    // No path (an unreachable point) counts as arrived, so that the soldier picks another.
    return !nav.hasPath() || nav.remainingDistance() <= nav.stoppingDistance + 0.3f;
}

// A random point of the nav mesh within `radius` of `centre` (the centre itself when none is found).
Vector3 randomPointNear(Vector3 centre, float radius) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        float angle = Random::Range(0.0f, 360.0f) * Mathf::Deg2Rad;
        // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
        // radius, whose circle holds a quarter of the area.
        float r = radius * std::sqrt(Random::value());
        NavMeshHit hit;
        if (NavMesh::SamplePosition(centre + Vector3(std::sin(angle) * r, 0, std::cos(angle) * r), hit, 1.5f))
            return hit.position;
    }
    return centre;
}

void walkTo(StateController& c, Vector3 point, float speed) {
    c.nav->SetDestination(point);
    c.nav->speed = speed;
}

void nextPatrolStop(StateController& c) {
    const GeneralStats& g = *c.generalStats;
    if (!c.patrolPoints.empty()) {
        // The remainder wraps the running count: with 3 points, count 4 gives index 1. A point
        // whose object is gone falls through to wandering, and the next call tries the following
        // one.
        size_t i = static_cast<size_t>(c.nextPatrolPoint()) % c.patrolPoints.size();
        if (GameObject* p = c.patrolPoints[i].get()) return walkTo(c, p->transform().position(), g.patrolSpeed);
    }
    walkTo(c, randomPointNear(c.home(), g.wanderRadius), g.patrolSpeed);
}

// A direction within `spread` degrees of `dir`, uniformly over a square of the cone's section.
Vector3 scatter(Vector3 dir, float spread) {
    Vector3 side = Vector3::Cross(dir, Vector3::up());
    // A direction along the up axis gives a zero cross product, which has no direction to
    // normalize, so a fixed axis is used.
    if (side.sqrMagnitude() < 1e-6f) side = Vector3::right();
    side = side.normalized();
    Vector3 up = Vector3::Cross(side, dir).normalized();
    float t = std::tan(spread * Mathf::Deg2Rad);
    return (dir + side * (Random::Range(-1.0f, 1.0f) * t) + up * (Random::Range(-1.0f, 1.0f) * t)).normalized();
}

}  // namespace

void PatrolAction::OnEnableAction(StateController& c) {
    c.focusSight = false;
    c.Strafing(false);
    c.enemyAnimation->AbortPendingAim();
    c.enemyAnimation->Crouch(false);
    nextPatrolStop(c);
}

void PatrolAction::Act(StateController& c) {
    if (arrived(*c.nav)) nextPatrolStop(c);
}

void SearchAction::OnEnableAction(StateController& c) {
    c.CoverSpot(kNoCoverSpot);
    c.coverHash = -1;
    c.variables.waitInCoverTimer = 0;
    c.variables.coverTime = 0;
    c.enemyAnimation->Crouch(false);
    c.enemyAnimation->AbortPendingAim();
    walkTo(c, c.personalTarget, c.generalStats->patrolSpeed);
}

void SearchAction::Act(StateController& c) {
    if (arrived(*c.nav))
        walkTo(c, randomPointNear(c.personalTarget, c.generalStats->searchRadius), c.generalStats->patrolSpeed);
}

void AttackAction::OnEnableAction(StateController& c) {
    c.enemyAnimation->Crouch(false);
    EnemyVariables& v = c.variables;
    // An unfinished burst resumes with its count; a finished one is drawn anew. The integer draw
    // excludes its upper bound, hence the + 1: limits 3 and 6 give 3 to 6 shots.
    if (v.currentShots >= v.shotsInRound) {
        const ClassStats& k = *c.classStats;
        v.shotsInRound = static_cast<float>(Random::Range(k.minShotsInRound, k.maxShotsInRound + 1));
        v.currentShots = 0;
    }
}

void AttackAction::Act(StateController& c) {
    EnemyVariables& v = c.variables;
    // Counted before the early returns, so time also runs while reloading and after the burst is
    // done.
    v.blindEngageTimer += Time::deltaTime();
    if (v.currentShots >= v.shotsInRound || c.reloading) return;
    if (c.bullets <= 0) {
        v.currentShots = v.shotsInRound;  // out of cartridges: the burst is over
        return;
    }
    if (!c.aiming() || Time::time() < c.nextShotTime) return;
    const ClassStats& k = *c.classStats;
    // Measured from the actual shot, so lost time is not made up: with 0.1 s frames a 0.15 s
    // interval fires on every second frame.
    c.nextShotTime = Time::time() + k.fireInterval;
    c.bullets -= 1;
    v.currentShots += 1;

    Vector3 muzzle = c.enemyAnimation->muzzlePosition();
    // Aims at the last known place, raised by the same 1.2 m that ClearShotDecision tests, rather
    // than at the live target.
    Vector3 aim = c.personalTarget + Vector3::up() * 1.2f;
    Vector3 dir = scatter((aim - muzzle).normalized(), k.aimSpread);
    if (k.shotSound) AudioSource::PlayClipAtPoint(k.shotSound, muzzle, 1);
    RaycastHit hit;
    Vector3 end = muzzle + dir * k.shotRange;
    if (Physics::Raycast(muzzle, dir, hit, k.shotRange, k.shotMask, QueryTriggerInteraction::Ignore)) {
        end = hit.point;
        HealthManager::DamageInfo info(hit.point, dir, k.shotDamage, hit.collider, c.gameObject());
        hit.collider->gameObject()->SendMessageUpwards("HitCallback", info, SendMessageOptions::DontRequireReceiver);
    }
    Debug::DrawLine(muzzle, end, Color(1, 0.85f, 0.4f, 1), 0.05f);
}

void CoverWaitAction::OnEnableAction(StateController& c) {
    c.focusSight = true;
    c.Strafing(false);
    c.enemyAnimation->AbortPendingAim();
    c.enemyAnimation->Crouch(true);
    c.nav->speed = 0;
    EnemyVariables& v = c.variables;
    Vector3 spot = c.CoverSpot();
    // Coming back to the same spot continues the stay: after a 2 s visit, waitInCoverTimer goes on
    // from 2 toward the coverTime already drawn. The exact comparison also matches two infinite
    // spots, and the coverTime zeroed by SearchAction forces a new stay.
    if (!ExactlyEqual(spot, c.timedCoverSpot) || v.coverTime <= 0) {
        const ClassStats& k = *c.classStats;
        v.waitInCoverTimer = 0;
        v.coverTime = Random::Range(k.minCoverTime, k.maxCoverTime);
        c.timedCoverSpot = spot;
    }
    v.coverVisitTimer = 0;
    v.peekDelay = Random::Range(c.classStats->minPeekDelay, c.classStats->maxPeekDelay);
}

void CoverWaitAction::Act(StateController& c) {
    float dt = Time::deltaTime();
    c.variables.waitInCoverTimer += dt;
    c.variables.coverVisitTimer += dt;
    c.variables.blindEngageTimer += dt;
}

bool PeekDecision::Decide(StateController& c) { return c.variables.coverVisitTimer >= c.variables.peekDelay; }

}  // namespace horde
