/*
 * Bends a three-joint limb so that its end reaches a goal, blended in by weights. The position
 * step turns the upper joint and then the middle one, keeping both segment lengths; the rotation
 * step comes last and works even when the position weight is 0.
 */
#include "platform/animation/two_bone_ik.h"

#include <cmath>

namespace horde {

namespace {
Vector3 perpendicular(Vector3 v, Vector3 unitAxis) { return v - unitAxis * Vector3::Dot(v, unitAxis); }
}  // namespace

void solveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, const LimbGoal& goal) {
    float pw = Mathf::Clamp01(goal.positionWeight);
    if (pw > 0) {
        Vector3 a = upper.position(), b = middle.position(), c = end.position();
        float upperLength = (b - a).magnitude(), lowerLength = (c - b).magnitude();
        Vector3 target = Vector3::LerpUnclamped(c, goal.position, pw);
        Vector3 toTarget = target - a;
        float distance = toTarget.magnitude();
        if (upperLength > 1e-5f && lowerLength > 1e-5f && distance > 1e-5f) {
            Vector3 dir = toTarget / distance;
            // Keep a sliver of bend so the bend plane stays defined.
            float minReach = std::fabs(upperLength - lowerLength) + 1e-4f;
            float maxReach = upperLength + lowerLength - 1e-5f;
            // With lengths 3 and 4 the distance is held between 1.0001 and 6.99999, so the
            // triangle can always be formed.
            distance = Mathf::Clamp(distance, minReach, maxReach);

            Vector3 bend = perpendicular(b - a, dir);
            // A straight limb has no bend direction of its own, so the goal's default is used.
            if (bend.sqrMagnitude() < 1e-8f) bend = perpendicular(goal.defaultBend, dir);
            bend = bend.normalized();
            float hw = Mathf::Clamp01(goal.hintWeight);
            if (hw > 0) {
                Vector3 toHint = perpendicular(goal.hint - a, dir).normalized();
                if (toHint.sqrMagnitude() > 0) {
                    Vector3 mixed = Vector3::LerpUnclamped(bend, toHint, hw);
                    // A hint directly opposite the current bend can cancel it near weight 0.5; the
                    // hint then wins outright.
                    bend = mixed.sqrMagnitude() > 1e-8f ? mixed.normalized() : toHint;
                }
            }
            if (bend.sqrMagnitude() == 0) bend = perpendicular(Vector3::up(), dir).normalized();

            // Law of cosines for the angle at the upper joint. Lengths 3 and 4 with distance 5
            // give cosA 0.6 and sinA 0.8, placing the middle joint 1.8 along dir and 2.4 along
            // bend.
            float cosA = Mathf::Clamp((upperLength * upperLength + distance * distance - lowerLength * lowerLength) /
                                          (2 * upperLength * distance),
                                      -1.0f, 1.0f);
            float sinA = std::sqrt(std::fmax(0.0f, 1 - cosA * cosA));
            Vector3 newMiddle = a + dir * (upperLength * cosA) + bend * (upperLength * sinA);
            upper.setRotation(Quaternion::FromToRotation(b - a, newMiddle - a) * upper.rotation());

            // Read again, because turning the upper joint has moved both.
            Vector3 m = middle.position(), e = end.position();
            Vector3 reach = a + dir * distance;
            middle.setRotation(Quaternion::FromToRotation(e - m, reach - m) * middle.rotation());
        }
    }
    float rw = Mathf::Clamp01(goal.rotationWeight);
    if (rw > 0) end.setRotation(Quaternion::Slerp(end.rotation(), goal.rotation, rw));
}

}  // namespace horde
