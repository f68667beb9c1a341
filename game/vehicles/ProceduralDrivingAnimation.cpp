/*
 * Builds a driving pose from the vehicle's targets, weights and smoothed input. Start creates two
 * working foot targets, and OnAnimatorIK passes the current vehicle to
 * DoProceduralDrivingAnimation, which sets hands, feet, head and spine in turn. The feet go either
 * straight to the rests or through placeFeet, which blends between ground and rest. The working
 * targets keep their rotation between passes, and placeFeet builds on it.
 */
#include "game/vehicles/ProceduralDrivingAnimation.h"

#include "platform/animation.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(ProceduralDrivingAnimation, QorkitAction) {
    using P = ProceduralDrivingAnimation;
    t.field("DriveAbility", &P::DriveAbility);
    t.field("Enabled", &P::Enabled);
    t.field("FootPlacer", &P::FootPlacer);
    t.field("LeftFootTargetPosition", &P::LeftFootTargetPosition);
    t.field("RightFootTargetPosition", &P::RightFootTargetPosition);
    t.field("GroundLayer", &P::GroundLayer);
    t.field("SpineLean", &P::SpineLean);
    t.field("LeanDirection", &P::LeanDirection);
    t.field("ForwardLeanAxis", &P::ForwardLeanAxis);
    t.field("SidesLeanAxis", &P::SidesLeanAxis);
    t.field("InvertForwardLean", &P::InvertForwardLean);
    t.field("InvertSideLean", &P::InvertSideLean);
}

namespace {
using IK = QorInverseKinematicExtension;
constexpr float kTopPoseSpeed = 15;  // the pose stops growing beyond this speed
constexpr float kFeetUpSpeed = 5;    // from this speed the feet stay on the rests
}  // namespace

void ProceduralDrivingAnimation::Start() {
    QorkitAction::Start();
    DriveAbility = GetComponent<DriveVehicles>();
    World& w = World::current();
    Transform& self = transform();
    auto make = [&](const char* name) {
        GameObject* o = w.CreateGameObject(name, &self);
        o->transform().setPosition(self.position());
        return Ref<GameObject>(o);
    };
    // These replace whatever the registered fields held before, as does the DriveAbility lookup
    // above.
    LeftFootTargetPosition = make("LeftFootTargetPosition");
    RightFootTargetPosition = make("RightFootTargetPosition");
}

void ProceduralDrivingAnimation::OnAnimatorIK(int /*layerIndex*/) {
    if (Enabled && DriveAbility) DoProceduralDrivingAnimation(DriveAbility->VehicleToDrive.get());
}

void ProceduralDrivingAnimation::DoProceduralDrivingAnimation(Vehicle* vehicle) {
    QorCharacterController* character = TPSCharacter.get();
    Animator* a = anim.get();
    // The hand and foot targets are dereferenced below without further tests, so hasAllTargets has
    // to pass first; placeFeet relies on the animator test here as well.
    if (!character || !a || !vehicle || !character->IsDriving || character->IsRagdolled || !vehicle->hasAllTargets())
        return;
    const IKTargetPositions& targets = vehicle->InverseKinematicTargetPositions;
    const DrivingProceduralAnimationWeights& weights = vehicle->AnimationWeights;
    // Clamped from below too: a negative speed counts as standing still, so it cannot reverse the
    // leans or push the foot rays backwards.
    const float spd = Mathf::Clamp(vehicle->GetVehicleCurrentSpeed(1), 0.0f, kTopPoseSpeed);
    const float sh = vehicle->smoothedHorizontal, sf = vehicle->smoothedForward, W = weights.HintMovementWeight;

    IK::SetLeftHandOn(*a, *targets.LeftHandPositionIK, 1);
    IK::SetRightHandOn(*a, *targets.RightHandPositionIK, 1);

    // Knees ahead and spread, the one on the inside of the turn swinging further out.
    const float steerLeft = spd * (Mathf::Clamp(sh, -1.0f, 0.0f) * 6) / 20;
    const float steerRight = spd * (Mathf::Clamp(sh, 0.0f, 1.0f) * 6) / 20;
    const Vector3 leftHint(steerLeft - 3 * W, 0, 10), rightHint(3 * W + steerRight, 0, 10);
    // The character and the vehicle must both allow foot placement, and both working targets must
    // still exist, because placeFeet uses them unchecked.
    if (FootPlacer && weights.FootPlacement && LeftFootTargetPosition && RightFootTargetPosition) {
        placeFeet(*vehicle, spd, leftHint, rightHint, W);
    } else {
        IK::SetLeftFootOn(*a, *targets.LeftFootPositionIK, 1, leftHint, W);
        IK::SetRightFootOn(*a, *targets.RightFootPositionIK, 1, rightHint, W);
    }

    if (!SpineLean) return;
    const Transform& v = vehicle->transform();
    const Vector3 F = v.forward(), U = v.up(), R = v.right();
    // The look point lies 10 ahead and up to 8 to the side, so full steering turns the gaze about
    // 39 degrees off the heading. Unlike the leans, this offset does not depend on speed; steering
    // alone sets it.
    IK::NormalLookAt(*a, transform().position() + F * 10 + U * 0.6f + R * (sh * 8), weights.LookAtDirectionWeight, 0,
                     1);
    const Vector3 forwardAxis = BodyLeanInert::AxisVector(ForwardLeanAxis, InvertForwardLean);
    const Vector3 sideAxis = BodyLeanInert::AxisVector(SidesLeanAxis, InvertSideLean);
    // At top pose speed and full throttle the amount is 15 * 0.25 = 3.75, and it is zero at
    // standstill.
    IK::SpineInclination(*a, forwardAxis, spd * 0.25f * sf, weights.FrontalLeanWeight);
    // The side lean has the opposite sign to the steering: speed 15 and sh 1 give -3. With
    // LeanDirection 0.2 the axis is four fifths world up and one fifth the side axis.
    IK::SpineInclination(*a, Vector3::Lerp(Vector3::up(), sideAxis, Mathf::Clamp01(LeanDirection)), spd / -5 * sh,
                         weights.SideLeanWeight);
}

// Moves the two working targets, then points the foot IK at them. Speed decides the mix: at 0 the
// feet are wholly on the ground, at 2.5 halfway, and from 5 up wholly on the rests.
void ProceduralDrivingAnimation::placeFeet(const Vehicle& vehicle, float spd, Vector3 leftHint, Vector3 rightHint,
                                           float hintWeight) {
    const IKTargetPositions& targets = vehicle.InverseKinematicTargetPositions;
    const Transform& v = vehicle.transform();
    const Vector3 F = v.forward(), R = v.right(), U = v.up();
    const Transform& leftRest = targets.LeftFootPositionIK->transform();
    const Transform& rightRest = targets.RightFootPositionIK->transform();
    const Vector3 L0 = leftRest.position(), R0 = rightRest.position();

    // Where each foot would stand: below and a little outboard of its rest, ahead with speed.
    // A miss keeps the rest position and a zero normal, which turns nothing.
    auto ground = [&](Vector3 from, Vector3 rest, Vector3& normal) {
        RaycastHit hit;
        normal = Vector3::zero();
        // The ray runs along the vehicle's own down for 0.8, so a leaning bike probes at its lean.
        // Ground further away counts as a miss and the foot stays at its rest.
        if (!Physics::Raycast(from, -U, hit, 0.8f, GroundLayer)) return rest;
        normal = hit.normal;
        // Lifted 0.15 along the normal, which keeps the target off the surface itself.
        return hit.point + hit.normal * 0.15f;
    };
    Vector3 leftNormal, rightNormal;
    // The probe moves ahead with speed, 0.5 at speed 2.5. Beyond 5 it goes on moving, but t is 1
    // by then and the result no longer shows.
    const Vector3 leftGround = ground(L0 + F * (spd / kFeetUpSpeed) - R * 0.2f, L0, leftNormal);
    const Vector3 rightGround = ground(R0 + F * (spd / kFeetUpSpeed) + R * 0.2f, R0, rightNormal);
    const float t = Mathf::Clamp01(spd / kFeetUpSpeed);

    // Each foot turns flat onto its ground from where it was last pass, then towards its rest.
    auto rotation = [&](const Transform& target, Vector3 normal, const Transform& rest) {
        // Turns the target's present up onto the normal by the shortest arc, which keeps its
        // heading from the last pass.
        const Quaternion flat = Quaternion::FromToRotation(target.up(), normal) * target.rotation();
        return Quaternion::Lerp(flat, rest.rotation(), Mathf::Clamp01(spd / kFeetUpSpeed));
    };
    Transform& left = LeftFootTargetPosition->transform();
    Transform& right = RightFootTargetPosition->transform();
    const Quaternion leftRotation = rotation(left, leftNormal, leftRest);
    const Quaternion rightRotation = rotation(right, rightNormal, rightRest);
    left.setPosition(Vector3::Lerp(leftGround, L0, t));
    left.setRotation(leftRotation);
    right.setPosition(Vector3::Lerp(rightGround, R0, t));
    right.setRotation(rightRotation);

    Animator& a = *anim;
    IK::SetLeftFootOn(a, left.position(), left.rotation(), 1, leftHint, hintWeight);
    IK::SetRightFootOn(a, right.position(), right.rotation(), 1, rightHint, hintWeight);
}

}  // namespace horde
