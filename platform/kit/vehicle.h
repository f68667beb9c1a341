// The character kit's vehicles: a car or a bike on wheel colliders under a rigid body, driven by
// throttle, brake and steering from whoever sits in it (DriveVehicles), with the points and
// weights that posing add-ons put a seated character on.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace horde {

class QorCharacterBrain;
class Rigidbody;
class WheelCollider;

/// Where a seated character goes: its root, hands on the grips, feet on the rests.
struct IKTargetPositions {
    HORDE_RECORD_DECL(IKTargetPositions)
    Ref<GameObject> PlayerLocation;  // the seated character's root (position and rotation)
    Ref<GameObject> LeftHandPositionIK;
    Ref<GameObject> RightHandPositionIK;
    Ref<GameObject> LeftFootPositionIK;
    Ref<GameObject> RightFootPositionIK;
};

/// How strongly a posing add-on leans, looks and spreads the knees of a seated character.
struct DrivingProceduralAnimationWeights {
    HORDE_RECORD_DECL(DrivingProceduralAnimationWeights)
    float FrontalLeanWeight = 1;      // 0..1, spine lean with throttle
    float SideLeanWeight = 1;         // 0..1, spine lean with steering
    float LookAtDirectionWeight = 1;  // 0..1, head towards the heading
    float HintMovementWeight = 0.5f;  // knee spread (3 × this metres) and knee hint weight
    bool FootPlacement = false;       // feet may go down on the ground when slow
};

/// The drive train's figures.
struct VehicleEngineSettings {
    HORDE_RECORD_DECL(VehicleEngineSettings)
    float TorqueForce = 800;    // N·m at full throttle on each driven wheel
    float BrakeForce = 3000;    // N·m on each wheel at full brake
    float MaxVelocity = 20;     // m/s; the motor stops pushing beyond it
    float MaxSteerAngle = 30;   // degrees at full lock
    float InputResponse = 4;    // how fast the smoothed inputs follow the driver, per second
    float ParkingBrake = 0.3f;  // share of BrakeForce held while nobody drives
};

/// Whether the vehicle stands on its wheels.
struct VehicleGroundCheck {
    HORDE_RECORD_DECL(VehicleGroundCheck)
    bool IsGrounded = false;  // any wheel on the ground after the last physics step
};

class Vehicle : public Component {
    HORDE_COMPONENT(Vehicle)
public:
    enum class VehicleType { Car, Bike };

    VehicleType Type = VehicleType::Car;
    std::vector<Ref<WheelCollider>> FrontWheels;  // steered
    std::vector<Ref<WheelCollider>> RearWheels;   // driven
    VehicleEngineSettings VehicleEngine;
    VehicleGroundCheck GroundCheck;
    IKTargetPositions InverseKinematicTargetPositions;
    DrivingProceduralAnimationWeights AnimationWeights;
    float EnterRadius = 2.5f;     // metres from the vehicle's origin within which it can be entered
    Ref<GameObject> ExitPoint;    // where the driver steps out; none: beside the seat, to the left
    float UprightStiffness = 60;  // bikes: how hard they keep themselves upright, 1/s²
    float UprightDamping = 12;    // bikes: how fast that roll settles, 1/s

    // State, written by the vehicle.
    float smoothedHorizontal = 0;  // steering, -1 (full left) .. 1 (full right)
    float smoothedForward = 0;     // throttle, -1 (full reverse) .. 1
    Ref<GameObject> Driver;        // the object of whoever drives it now, or none

    /// The driver's wishes: throttle -1..1 (negative reverses), steering -1..1, brake 0..1.
    /// Values out of range are clamped; values not finite count as 0.
    void SetInput(float forward, float horizontal, float brake);
    /// Speed in m/s times `Multiplier`; 0 when it is 0.0001 or less.
    float GetVehicleCurrentSpeed(float Multiplier) const;
    /// Speed along the vehicle's forward axis, m/s (negative when rolling backwards).
    float forwardSpeed() const;
    bool hasWheels() const;
    bool hasAllTargets() const;
    Rigidbody* body() const;

    void Start() override;
    void FixedUpdate() override;

private:
    void keepUpright();
    Ref<Rigidbody> body_;
    float forward_ = 0, horizontal_ = 0, brake_ = 0;
};

}  // namespace horde

HORDE_ENUM(horde::Vehicle::VehicleType, "Car", "Bike");
