/*
 * Ties the tuning values of the soldier AI to the names by which reflection knows them, one record
 * for the values a graph's soldiers share and one for the soldier class.
 */
#include "platform/soldier_ai/Stats.h"

namespace horde {

// The string is the field's outward name and the member pointer its storage, so renaming a member
// does not have to change the name.
HORDE_RECORD(GeneralStats) {
    r.field("patrolSpeed", &GeneralStats::patrolSpeed);
    r.field("chaseSpeed", &GeneralStats::chaseSpeed);
    r.field("evadeSpeed", &GeneralStats::evadeSpeed);
    r.field("wanderRadius", &GeneralStats::wanderRadius);
    r.field("searchRadius", &GeneralStats::searchRadius);
    r.field("turnSpeed", &GeneralStats::turnSpeed);
    r.field("eyeHeight", &GeneralStats::eyeHeight);
    r.field("crouchEyeHeight", &GeneralStats::crouchEyeHeight);
    r.field("hearSpeed", &GeneralStats::hearSpeed);
    r.field("obstacleMask", &GeneralStats::obstacleMask);
}

// Each min and max is a field of its own; the steps draw between the two as given, so min has to
// stay at or below max.
HORDE_RECORD(ClassStats) {
    r.field("changeCoverChance", &ClassStats::changeCoverChance);
    r.field("reloadSound", &ClassStats::reloadSound);
    r.field("shotSound", &ClassStats::shotSound);
    r.field("shotDamage", &ClassStats::shotDamage);
    r.field("fireInterval", &ClassStats::fireInterval);
    r.field("minShotsInRound", &ClassStats::minShotsInRound);
    r.field("maxShotsInRound", &ClassStats::maxShotsInRound);
    r.field("aimSpread", &ClassStats::aimSpread);
    r.field("shotRange", &ClassStats::shotRange);
    r.field("shotMask", &ClassStats::shotMask);
    r.field("minCoverTime", &ClassStats::minCoverTime);
    r.field("maxCoverTime", &ClassStats::maxCoverTime);
    r.field("minPeekDelay", &ClassStats::minPeekDelay);
    r.field("maxPeekDelay", &ClassStats::maxPeekDelay);
}

}  // namespace horde
