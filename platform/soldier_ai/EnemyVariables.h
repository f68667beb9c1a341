// Per-soldier counters and flags that the shared steps read and write (one record on each
// StateController).
#pragma once

#include "platform/engine.h"

namespace horde {

struct EnemyVariables {
    HORDE_RECORD_DECL(EnemyVariables)

    bool feelAlert = false;             // hit since the last ExitFocus (the health sets it)
    bool hearAlert = false;             // an alert about a nearby shot arrived
    float blindEngageTimer = 0;         // seconds engaged without seeing the target
    float currentShots = 0;             // shots fired in the current burst
    float shotsInRound = 0;             // length of the current burst, drawn by the attack step
    float waitInCoverTimer = 0;         // seconds spent in the held cover
    float coverTime = 0;                // seconds the soldier means to stay in that cover
    float coverVisitTimer = 0;          // seconds of the current visit to cover
    float peekDelay = 0;                // seconds the current visit lasts before a look out
    int waitRounds = 0;                 // entries into states that hold AdvanceCoverDecision
    bool advanceCoverDecision = false;  // the current roll of that decision
};

}  // namespace horde
