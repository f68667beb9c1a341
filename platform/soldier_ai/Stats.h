// The tuning assets of a state graph: GeneralStats (shared by every soldier of the graph) and
// ClassStats (the soldier class: its weapon, its bursts, its taste for changing cover).
#pragma once

#include "platform/audio.h"
#include "platform/engine.h"

namespace horde {

struct GeneralStats {
    HORDE_RECORD_DECL(GeneralStats)

    float patrolSpeed = 1.4f;      // m/s while patrolling or searching
    float chaseSpeed = 3.0f;       // m/s walking back to cover, to a shot spot
    float evadeSpeed = 4.5f;       // m/s running to new cover, side-stepping
    float wanderRadius = 8;        // metres round the soldier's post that patrols roam
    float searchRadius = 6;        // metres round the last known point that a search roams
    float turnSpeed = 360;         // degrees/s when turning on the spot to a point
    float eyeHeight = 1.6f;        // metres above the feet, standing
    float crouchEyeHeight = 1.0f;  // metres, crouched in cover
    float hearSpeed = 2.5f;        // m/s: a target moving faster within perception is heard
    LayerMask obstacleMask =
        LayerMask::all();  // what blocks sight (the target's and the soldier's own colliders never do)
};

struct ClassStats {
    HORDE_RECORD_DECL(ClassStats)

    int changeCoverChance = 30;  // percent: chance to move on after waiting in cover
    AudioClip reloadSound;       // played at the muzzle when a reload starts
    AudioClip shotSound;         // each shot, at the muzzle
    float shotDamage = 6;        // health points a hit removes
    float fireInterval = 0.15f;  // seconds between the shots of a burst
    int minShotsInRound = 3;     // burst length drawn in [min, max]
    int maxShotsInRound = 6;
    float aimSpread = 4;                    // degrees: half-angle of the cone shots scatter in
    float shotRange = 50;                   // metres
    LayerMask shotMask = LayerMask::all();  // what shots can hit
    float minCoverTime = 4;                 // seconds in one cover, drawn in [min, max]
    float maxCoverTime = 9;
    float minPeekDelay = 1.5f;  // seconds crouched in one visit to cover, drawn in [min, max]
    float maxPeekDelay = 3.5f;
};

}  // namespace horde
