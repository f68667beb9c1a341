// The steps that move a soldier between cover and firing positions: finding and holding the
// best cover spot, going back into it after a burst, sometimes moving on to a new one, and
// running to where the target was last noticed. Shared assets: they keep nothing per soldier.
#pragma once

#include "platform/soldier_ai.h"

namespace horde {

/// On entry: stands up, lowers the weapon and runs at evade speed to the best cover spot when
/// it beats the held one for the point of interest and is not near another soldier's spot
/// (else to the held spot); with no spot at all it stops where it stands.
class FindCoverAction : public Action {
    HORDE_AI_STEP(FindCoverAction)
public:
    void OnEnableAction(StateController& controller) override;
};

/// The burst is finished, the cover stay is not over, and a spot is held.
class TakeCoverDecision : public Decision {
    HORDE_AI_STEP(TakeCoverDecision)
public:
    bool Decide(StateController& controller) override;
};

/// On entry: walks back at chase speed to the held spot; once a frame, looks where it walks
/// until it stands on the spot.
class ReturnToCoverAction : public Action {
    HORDE_AI_STEP(ReturnToCoverAction)
public:
    void OnEnableAction(StateController& controller) override;
    void Act(StateController& controller) override;
};

/// Counts the entries of its state and rolls the class's change-cover chance at each; after
/// more than `waitRounds` entries it answers the roll, unless the target is near.
class AdvanceCoverDecision : public Decision {
    HORDE_AI_STEP(AdvanceCoverDecision)
public:
    int waitRounds = 1;                  // entries to wait before an advance may happen
    StepLink<FocusDecision> targetNear;  // answers whether the target is close

    void OnEnableDecision(StateController& controller) override;
    bool Decide(StateController& controller) override;
};

/// On entry: runs at chase speed to personalTarget with the weapon lowered.
class GoToShotSpotAction : public Action {
    HORDE_AI_STEP(GoToShotSpotAction)
public:
    void OnEnableAction(StateController& controller) override;
};

/// The agent has arrived: its remaining distance is within its stopping distance and no path
/// is being computed.
class ReachedPointDecision : public Decision {
    HORDE_AI_STEP(ReachedPointDecision)
public:
    bool Decide(StateController& controller) override;
};

}  // namespace horde
