// The driving pose without driving clips: in the inverse-kinematics pass it puts a seated kit
// character's hands on its vehicle's grips, its feet on the foot rests (or down on the ground when
// slow), spreads and steers its knees, turns its head towards the heading and leans its spine
// with throttle and steering, every amount growing with the vehicle's speed.
#pragma once

#include "platform/kit.h"

namespace horde {

class ProceduralDrivingAnimation : public QorkitAction {
    HORDE_COMPONENT(ProceduralDrivingAnimation)
public:
    Ref<DriveVehicles> DriveAbility;
    bool Enabled = true;
    bool FootPlacer = false;                 // feet may go down on the ground when slow (the vehicle must allow it too)
    Ref<GameObject> LeftFootTargetPosition;  // working foot targets, made at start
    Ref<GameObject> RightFootTargetPosition;
    LayerMask GroundLayer;       // what the foot rays can hit
    bool SpineLean = true;       // head look-at and spine leans
    float LeanDirection = 0.2f;  // side lean axis: world up (0) .. SidesLeanAxis (1)
    BodyLeanInert::Axis ForwardLeanAxis = BodyLeanInert::Axis::X;
    BodyLeanInert::Axis SidesLeanAxis = BodyLeanInert::Axis::Z;
    bool InvertForwardLean = false;
    bool InvertSideLean = false;

    void Start() override;
    void OnAnimatorIK(int layerIndex) override;

protected:
    /// Poses the character for `vehicle`; nothing when it is not driving it or a target is missing.
    virtual void DoProceduralDrivingAnimation(Vehicle* vehicle);

private:
    void placeFeet(const Vehicle& vehicle, float spd, Vector3 leftHint, Vector3 rightHint, float hintWeight);
};

}  // namespace horde
