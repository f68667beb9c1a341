/*
 * Sets an animator's inverse-kinematics goals for hands, feet and gaze, and leans the spine bone
 * directly. The public hand and foot calls end in the local helpers goal and foot; the overloads
 * taking an object only read its pose first. Nothing is remembered here between calls, so callers
 * repeat them in each pass.
 */
#include "platform/kit/inverse_kinematics.h"

#include "platform/animation.h"

namespace horde {

Vector3 BodyLeanInert::AxisVector(Axis axis, bool inverted) {
    Vector3 v;
    switch (axis) {
    case Axis::X: v = Vector3::right(); break;
    case Axis::Y: v = Vector3::up(); break;
    case Axis::Z: v = Vector3::forward(); break;
    // Reached by a number cast to Axis that matches none of the three; inverted has no effect on
    // it.
    default: return Vector3::zero();
    }
    return inverted ? -v : v;
}

namespace {
// Position and rotation share one weight, so a limb cannot follow the target's place without also
// taking its orientation.
void goal(Animator& anim, AvatarIKGoal g, Vector3 position, Quaternion rotation, float weight) {
    anim.SetIKPosition(g, position);
    anim.SetIKRotation(g, rotation);
    anim.SetIKPositionWeight(g, weight);
    anim.SetIKRotationWeight(g, weight);
}

void foot(Animator& anim, AvatarIKGoal g, AvatarIKHint h, Vector3 position, Quaternion rotation, float weight,
          Vector3 hint, float hintWeight) {
    goal(anim, g, position, rotation, weight);
    const Transform& t = anim.transform();
    // The offset is built from the animator's own axes, so the knee hint turns with the character:
    // a hint of (0, 0, 0.5) stays half a unit in front of it whichever way it faces.
    anim.SetIKHintPosition(h, t.position() + t.right() * hint.x + t.up() * hint.y + t.forward() * hint.z);
    anim.SetIKHintPositionWeight(h, hintWeight);
}
}  // namespace

void QorInverseKinematicExtension::SetLeftHandOn(Animator& anim, const GameObject& target, float w) {
    goal(anim, AvatarIKGoal::LeftHand, target.transform().position(), target.transform().rotation(), w);
}

void QorInverseKinematicExtension::SetRightHandOn(Animator& anim, const GameObject& target, float w) {
    goal(anim, AvatarIKGoal::RightHand, target.transform().position(), target.transform().rotation(), w);
}

void QorInverseKinematicExtension::SetLeftFootOn(Animator& anim, const GameObject& target, float w, Vector3 hint,
                                                 float hintWeight) {
    SetLeftFootOn(anim, target.transform().position(), target.transform().rotation(), w, hint, hintWeight);
}

void QorInverseKinematicExtension::SetRightFootOn(Animator& anim, const GameObject& target, float w, Vector3 hint,
                                                  float hintWeight) {
    SetRightFootOn(anim, target.transform().position(), target.transform().rotation(), w, hint, hintWeight);
}

void QorInverseKinematicExtension::SetLeftFootOn(Animator& anim, Vector3 p, Quaternion r, float w, Vector3 hint,
                                                 float hintWeight) {
    foot(anim, AvatarIKGoal::LeftFoot, AvatarIKHint::LeftKnee, p, r, w, hint, hintWeight);
}

void QorInverseKinematicExtension::SetRightFootOn(Animator& anim, Vector3 p, Quaternion r, float w, Vector3 hint,
                                                  float hintWeight) {
    foot(anim, AvatarIKGoal::RightFoot, AvatarIKHint::RightKnee, p, r, w, hint, hintWeight);
}

void QorInverseKinematicExtension::NormalLookAt(Animator& anim, Vector3 position, float Weight, float BodyWeight,
                                                float GlobalWeight) {
    anim.SetLookAtPosition(position);
    // The argument order differs from this method's own: the overall weight goes first, then body,
    // then head.
    anim.SetLookAtWeight(GlobalWeight, BodyWeight, Weight);
}

void QorInverseKinematicExtension::SpineInclination(Animator& anim, Vector3 Direction, float LeanIntensity,
                                                    float Weight) {
    Transform* spine = anim.GetBoneTransform(HumanBodyBones::Spine);
    // A rig without a spine bone is left as it is.
    if (!spine) return;
    // Direction (1, 0, 0) with LeanIntensity 30 and Weight 0.5 adds 15 degrees about x; a Weight
    // of 2 counts as 1 and adds 30.
    const Vector3 euler = spine->eulerAngles() + Direction * (Mathf::Clamp01(Weight) * LeanIntensity);
    const Transform* parent = spine->parent();
    const Quaternion world = Quaternion::Euler(euler);
    // The lean was computed in world space but the animator takes a local rotation, so the
    // parent's rotation is divided out. A bone without a parent has the same rotation in both.
    anim.SetBoneLocalRotation(HumanBodyBones::Spine, parent ? parent->rotation().inverse() * world : world);
}

}  // namespace horde
