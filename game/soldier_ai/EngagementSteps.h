// The engagement steps: keeping up a fight, turning to a point and side-stepping with the
// sight on it, bursts, reloading, the target's death, a random wait, and a debugging aim.
// Shared assets; FocusMoveAction, WaitedDecision and DebugAimAction keep run-time fields on the
// asset itself, shared by every soldier that uses it.
#pragma once

#include <memory>

#include "platform/soldier_ai.h"

namespace horde {

/// True while the target is seen or near (the blind timer restarts), and for blindEngageTime
/// seconds of the blind timer after that.
class EngageDecision : public Decision {
    HORDE_AI_STEP(EngageDecision)
public:
    StepLink<LookDecision> isViewing;    // sight test
    StepLink<FocusDecision> targetNear;  // proximity test

    bool Decide(StateController& controller) override;
};

/// The soldier was hit.
class FeelAlertDecision : public Decision {
    HORDE_AI_STEP(FeelAlertDecision)
public:
    bool Decide(StateController& controller) override;
};

/// Stands and turns to personalTarget, then side-steps to the destination it had on entry with
/// its sight kept on the point, raising the weapon while a clear shot lasts and stopping for it
/// unless it is heading for its cover spot.
class FocusMoveAction : public Action {
    HORDE_AI_STEP(FocusMoveAction)
public:
    StepLink<ClearShotDecision> clearShotDecision;  // line-of-fire test
    Vector3 currentDest;                            // run-time: the agent's destination at the last entry
    bool aligned = false;                           // run-time: turning done, side-stepping

    void OnEnableAction(StateController& controller) override;
    void Act(StateController& controller) override;
};

/// Stands and faces personalTarget.
class SpotFocusAction : public Action {
    HORDE_AI_STEP(SpotFocusAction)
public:
    void Act(StateController& controller) override;
};

/// On entry: stops focusing, clears the alerts, stops strafing and stands.
class ExitFocusAction : public Action {
    HORDE_AI_STEP(ExitFocusAction)
public:
    void OnEnableAction(StateController& controller) override;
};

/// The current burst is finished.
class EndBurstDecision : public Decision {
    HORDE_AI_STEP(EndBurstDecision)
public:
    bool Decide(StateController& controller) override;
};

/// Starts a reload (animator trigger "Reload", the class's reload sound) when the magazine is
/// empty and no reload is under way; the reload animation's EndReloadWeapon ends it.
class ReloadAction : public Action {
    HORDE_AI_STEP(ReloadAction)
public:
    void Act(StateController& controller) override;
};

/// The target's HealthManager says it is dead; a target without one logs an error and counts
/// as alive.
class TargetDeadDecision : public Decision {
    HORDE_AI_STEP(TargetDeadDecision)
public:
    bool Decide(StateController& controller) override;
};

/// A random time in [0, maxTimeToWait] seconds of game time has passed since the last entry.
class WaitedDecision : public Decision {
    HORDE_AI_STEP(WaitedDecision)
public:
    float maxTimeToWait = 0;  // seconds
    float timeToWait = 0;     // run-time: the drawn wait
    float startTime = 0;      // run-time: game clock at entry

    void OnEnableDecision(StateController& controller) override;
    bool Decide(StateController& controller) override;
};

/// Development aid: marks a pending aim on entry and aims at whatever the soldier hears,
/// drawing debug lines from the muzzle.
class DebugAimAction : public Action {
    HORDE_AI_STEP(DebugAimAction)
public:
    void OnAssetLoaded() override;
    void OnEnableAction(StateController& controller) override;
    void Act(StateController& controller) override;

private:
    std::unique_ptr<HearDecision> hearDecision;  // its own hearing test, made when loaded
};

}  // namespace horde
