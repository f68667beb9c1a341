// The framework's own steps that a playable soldier needs: patrolling, searching, firing
// bursts, waiting in cover and peeking out of it (docs/soldier_ai.md says what each does).
#pragma once

#include "platform/soldier_ai/ai_step.h"

namespace horde {

/// Walks the controller's patrolPoints in turn at patrol speed, or wanders to random points of
/// the nav mesh within wanderRadius of the soldier's post; weapon lowered, standing.
class PatrolAction : public Action {
    HORDE_AI_STEP(PatrolAction)
public:
    void OnEnableAction(StateController& controller) override;
    void Act(StateController& controller) override;
};

/// Gives up the held cover (CoverSpot back to +infinity, the cover stay forgotten), walks to
/// personalTarget and then roams random points within searchRadius of it.
class SearchAction : public Action {
    HORDE_AI_STEP(SearchAction)
public:
    void OnEnableAction(StateController& controller) override;
    void Act(StateController& controller) override;
};

/// Fires hit-scan bursts at personalTarget: on entry, after a finished burst, draws
/// shotsInRound in [minShotsInRound, maxShotsInRound] and stands up; once a frame, with the
/// weapon raised and not reloading, fires one shot per fireInterval until the burst is done.
/// An empty magazine ends the burst. Counts blindEngageTimer up.
class AttackAction : public Action {
    HORDE_AI_STEP(AttackAction)
public:
    void OnEnableAction(StateController& controller) override;
    void Act(StateController& controller) override;
};

/// Crouches behind the held cover facing personalTarget with the weapon lowered; a new spot
/// starts a new stay (waitInCoverTimer 0, coverTime drawn in [minCoverTime, maxCoverTime]).
/// Each visit draws peekDelay in [minPeekDelay, maxPeekDelay] and restarts coverVisitTimer.
/// Counts waitInCoverTimer, coverVisitTimer and blindEngageTimer up.
class CoverWaitAction : public Action {
    HORDE_AI_STEP(CoverWaitAction)
public:
    void OnEnableAction(StateController& controller) override;
    void Act(StateController& controller) override;
};

/// The current visit to cover has lasted its drawn peekDelay: time to look out.
class PeekDecision : public Decision {
    HORDE_AI_STEP(PeekDecision)
public:
    bool Decide(StateController& controller) override;
};

}  // namespace horde
