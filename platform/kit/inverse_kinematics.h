// The kit's inverse-kinematics helpers for add-ons: hands and feet on target objects (feet with a
// knee hint in the character's own axes), looking at a point, and leaning the spine. They act on
// an animator during its inverse-kinematics pass.
#pragma once

#include "platform/engine.h"

namespace horde {

class Animator;

/// The kit's axis enumeration and the unit vectors it names.
struct BodyLeanInert {
    enum class Axis { X, Y, Z };
    /// Right, up or forward in world axes (negated when `inverted`); zero for any other value.
    static Vector3 AxisVector(Axis axis, bool inverted);
};

class QorInverseKinematicExtension {
public:
    /// The hand goal takes the target's position and rotation at weight `IKWeight`.
    static void SetLeftHandOn(Animator& anim, const GameObject& IKPositionLeftHand, float IKWeight);
    static void SetRightHandOn(Animator& anim, const GameObject& IKPositionRightHand, float IKWeight);
    /// The foot goal takes the target's pose at `IKWeight`; the knee hint sits at the animator's
    /// position + its right × HintAjust.x + up × .y + forward × .z, at `HintWeight`.
    static void SetLeftFootOn(Animator& anim, const GameObject& IKPositionLeftFoot, float IKWeight, Vector3 HintAjust,
                              float HintWeight);
    static void SetRightFootOn(Animator& anim, const GameObject& IKPositionRightFoot, float IKWeight, Vector3 HintAjust,
                               float HintWeight);
    static void SetLeftFootOn(Animator& anim, Vector3 IKPositionLeftFoot, Quaternion IKRotationLeftFoot, float IKWeight,
                              Vector3 HintAjust, float HintWeight);
    static void SetRightFootOn(Animator& anim, Vector3 IKPositionRightFoot, Quaternion IKRotationRightFoot,
                               float IKWeight, Vector3 HintAjust, float HintWeight);
    /// Looks at `position`: head weight `Weight`, body `BodyWeight`, overall `GlobalWeight`.
    static void NormalLookAt(Animator& anim, Vector3 position, float Weight, float BodyWeight, float GlobalWeight);
    /// Adds Direction × clamp01(Weight) × LeanIntensity degrees to the spine bone's world Euler
    /// angles, at once (a second call builds on the first).
    static void SpineInclination(Animator& anim, Vector3 Direction, float LeanIntensity, float Weight);
};

}  // namespace horde

HORDE_ENUM(horde::BodyLeanInert::Axis, "X", "Y", "Z");
