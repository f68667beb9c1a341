/*
 * Names the per-soldier counters and flags for the engine's record code, which lets the
 * controller's `variables` field be read and written member by member; each name here is also the
 * key used for that member in data.
 */
#include "platform/soldier_ai/EnemyVariables.h"

namespace horde {

HORDE_RECORD(EnemyVariables) {
    r.field("feelAlert", &EnemyVariables::feelAlert);
    r.field("hearAlert", &EnemyVariables::hearAlert);
    r.field("blindEngageTimer", &EnemyVariables::blindEngageTimer);
    r.field("currentShots", &EnemyVariables::currentShots);
    r.field("shotsInRound", &EnemyVariables::shotsInRound);
    r.field("waitInCoverTimer", &EnemyVariables::waitInCoverTimer);
    r.field("coverTime", &EnemyVariables::coverTime);
    r.field("coverVisitTimer", &EnemyVariables::coverVisitTimer);
    r.field("peekDelay", &EnemyVariables::peekDelay);
    r.field("waitRounds", &EnemyVariables::waitRounds);
    r.field("advanceCoverDecision", &EnemyVariables::advanceCoverDecision);
}

}  // namespace horde
