// The framework's senses, as decisions that state graphs and the game's steps use: sight
// (LookDecision), closeness by one sense (FocusDecision), a line of fire (ClearShotDecision) and
// hearing (HearDecision). Sight never passes through the obstacle mask.
#pragma once

#include "platform/soldier_ai/ai_step.h"

namespace horde {

/// Target within the view radius and half the view angle of the soldier's forward direction,
/// sight not blocked; when true the target is in sight and personalTarget moves to it.
class LookDecision : public Decision {
    HORDE_AI_STEP(LookDecision)
public:
    bool Decide(StateController& controller) override;
};

enum class FocusSense { Near, Perception, View };

/// Alert by a hit (for senses other than Near) with the sight to personalTarget clear, or the
/// target within the sense's radius (nearRadius, perceptionRadius, viewRadius) in clear sight;
/// the latter puts the target in sight, moves personalTarget to it and, with
/// invalidateCoverSpot, releases the held cover spot.
class FocusDecision : public Decision {
    HORDE_AI_STEP(FocusDecision)
public:
    FocusSense sense = FocusSense::Near;
    bool invalidateCoverSpot = false;
    bool Decide(StateController& controller) override;
};

/// A clear line of fire from standing height above the soldier (over its cover) to
/// personalTarget, or the target within nearRadius.
class ClearShotDecision : public Decision {
    HORDE_AI_STEP(ClearShotDecision)
public:
    bool Decide(StateController& controller) override;
};

/// An alert arrived (consumed), or the target moves faster than hearSpeed within
/// perceptionRadius; personalTarget is then the heard position.
class HearDecision : public Decision {
    HORDE_AI_STEP(HearDecision)
public:
    bool Decide(StateController& controller) override;
};

}  // namespace horde

HORDE_ENUM(horde::FocusSense, "Near", "Perception", "View");
