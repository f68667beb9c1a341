// The two-bone limb solver of the inverse-kinematics pass: turns an upper and a middle bone
// so that the end bone reaches a goal, bending in the plane that a hint chooses.
#pragma once

#include "platform/engine.h"

namespace horde {

struct LimbGoal {
    Vector3 position;
    float positionWeight = 0;  // 0: the end stays where the pose put it; 1: it reaches the goal
    Quaternion rotation;       // the end bone's world rotation at full weight
    float rotationWeight = 0;
    Vector3 hint;  // a point the middle joint bends towards
    float hintWeight = 0;
    Vector3 defaultBend;  // bend direction for a straight limb without a hint
};

/// Solves the limb in world space. A goal out of reach straightens the limb towards it.
void solveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, const LimbGoal& goal);

}  // namespace horde
