/*
 * Turns throttle, steering and brake wishes into wheel torques and steer angles at each physics
 * step, and holds bikes up with a torque on the rigid body. SetInput only stores the cleaned
 * wishes; FixedUpdate eases the smoothed inputs towards them and writes the wheels, so a wish
 * takes effect at the next step. Start must have found the rigid body first: until then speeds
 * read 0 and a bike gets no righting torque. Driver decides whether the wishes count, since
 * without one they are zeroed at each step and the parking brake holds.
 */
#include "platform/kit/vehicle.h"

#include <cmath>

#include "platform/kit/character.h"
#include "platform/physics.h"

namespace horde {

HORDE_RECORD(IKTargetPositions) {
    r.field("PlayerLocation", &IKTargetPositions::PlayerLocation);
    r.field("LeftHandPositionIK", &IKTargetPositions::LeftHandPositionIK);
    r.field("RightHandPositionIK", &IKTargetPositions::RightHandPositionIK);
    r.field("LeftFootPositionIK", &IKTargetPositions::LeftFootPositionIK);
    r.field("RightFootPositionIK", &IKTargetPositions::RightFootPositionIK);
}

HORDE_RECORD(DrivingProceduralAnimationWeights) {
    using W = DrivingProceduralAnimationWeights;
    r.field("FrontalLeanWeight", &W::FrontalLeanWeight);
    r.field("SideLeanWeight", &W::SideLeanWeight);
    r.field("LookAtDirectionWeight", &W::LookAtDirectionWeight);
    r.field("HintMovementWeight", &W::HintMovementWeight);
    r.field("FootPlacement", &W::FootPlacement);
}

HORDE_RECORD(VehicleEngineSettings) {
    using E = VehicleEngineSettings;
    r.field("TorqueForce", &E::TorqueForce);
    r.field("BrakeForce", &E::BrakeForce);
    r.field("MaxVelocity", &E::MaxVelocity);
    r.field("MaxSteerAngle", &E::MaxSteerAngle);
    r.field("InputResponse", &E::InputResponse);
    r.field("ParkingBrake", &E::ParkingBrake);
}

HORDE_RECORD(VehicleGroundCheck) { r.field("IsGrounded", &VehicleGroundCheck::IsGrounded); }

HORDE_REGISTER(Vehicle, Component) {
    t.field("Type", &Vehicle::Type);
    t.field("FrontWheels", &Vehicle::FrontWheels);
    t.field("RearWheels", &Vehicle::RearWheels);
    t.field("VehicleEngine", &Vehicle::VehicleEngine);
    t.field("GroundCheck", &Vehicle::GroundCheck);
    t.field("InverseKinematicTargetPositions", &Vehicle::InverseKinematicTargetPositions);
    t.field("AnimationWeights", &Vehicle::AnimationWeights);
    t.field("EnterRadius", &Vehicle::EnterRadius);
    t.field("ExitPoint", &Vehicle::ExitPoint);
    t.field("UprightStiffness", &Vehicle::UprightStiffness);
    t.field("UprightDamping", &Vehicle::UprightDamping);
    // These last three are state rather than settings; the raw wishes and the body reference stay
    // unregistered.
    t.field("smoothedHorizontal", &Vehicle::smoothedHorizontal);
    t.field("smoothedForward", &Vehicle::smoothedForward);
    t.field("Driver", &Vehicle::Driver);
}

namespace {
// An infinite input becomes 0, not the nearest limit: sane(3, -1, 1) gives 1, but infinity gives
// 0.
float sane(float v, float lo, float hi) { return std::isfinite(v) ? Mathf::Clamp(v, lo, hi) : 0.0f; }
}  // namespace

void Vehicle::SetInput(float forward, float horizontal, float brake) {
    forward_ = sane(forward, -1, 1);
    horizontal_ = sane(horizontal, -1, 1);
    brake_ = sane(brake, 0, 1);
}

// Counts motion in all directions, so sliding or falling adds to it and the sign is lost;
// forwardSpeed keeps the sign.
float Vehicle::GetVehicleCurrentSpeed(float Multiplier) const {
    const float speed = body_ ? body_->velocity().magnitude() : 0.0f;
    return speed <= 0.0001f ? 0.0f : speed * Multiplier;
}

Rigidbody* Vehicle::body() const { return body_.get(); }

float Vehicle::forwardSpeed() const { return body_ ? Vector3::Dot(body_->velocity(), transform().forward()) : 0.0f; }

// Unset entries do not count: a list full of empty references is the same as no wheels.
bool Vehicle::hasWheels() const {
    for (auto* list : {&FrontWheels, &RearWheels})
        for (const Ref<WheelCollider>& w : *list)
            if (w) return true;
    return false;
}

bool Vehicle::hasAllTargets() const {
    const IKTargetPositions& t = InverseKinematicTargetPositions;
    return t.PlayerLocation && t.LeftHandPositionIK && t.RightHandPositionIK && t.LeftFootPositionIK &&
           t.RightFootPositionIK;
}

void Vehicle::Start() {
    // Looked up once; nothing here searches again, so a Rigidbody added later goes unnoticed.
    body_ = GetComponent<Rigidbody>();
    // Told once, so that the author knows why this vehicle will not drive or pose its driver.
    if (!body_) Log::Warning("Vehicle " + gameObject()->name() + " has no Rigidbody: it cannot move");
    if (!hasWheels()) Log::Warning("Vehicle " + gameObject()->name() + " has no wheels: it cannot drive");
    if (!hasAllTargets())
        Log::Warning("Vehicle " + gameObject()->name() +
                     " lacks a seat, grip or foot rest target: its driver is not posed");
}

void Vehicle::FixedUpdate() {
    const float dt = Time::deltaTime();
    const VehicleEngineSettings& e = VehicleEngine;
    const bool driven = static_cast<bool>(Driver);
    // Comes before the smoothing, so the throttle of a vehicle just left eases back to 0 instead
    // of sticking.
    if (!driven) SetInput(0, 0, 0);
    // With InputResponse 4 and a step of 0.02 s the inputs move 0.08 a step, so full throttle
    // takes 13 steps. A negative response counts as 0 and freezes them.
    const float step = std::fmax(e.InputResponse, 0.0f) * dt;
    smoothedForward = Mathf::MoveTowards(smoothedForward, forward_, step);
    smoothedHorizontal = Mathf::MoveTowards(smoothedHorizontal, horizontal_, step);

    // Throttle against the way it rolls brakes first; the motor stops pushing at top speed.
    const float along = forwardSpeed();
    // Tests the raw wish, so braking starts at once while the smoothed throttle is still turning
    // round. At 10 m/s with throttle -1 the motor is cut and the brake is 1; at 0.5 m/s or less
    // the motor may push into reverse.
    const bool against = std::fabs(along) > 0.5f && forward_ * along < 0;
    // Cuts only a push along the roll and brakes nothing, so a slope can still carry the vehicle
    // past MaxVelocity.
    const bool flatOut = std::fabs(along) >= e.MaxVelocity && smoothedForward * along > 0;
    const float motor = against || flatOut ? 0.0f : smoothedForward * e.TorqueForce;
    // The stronger of the two wins and they never add up, which keeps the share within 0..1.
    float brake = std::fmax(brake_, against ? std::fabs(forward_) : 0.0f);
    // Replaces the pedal value: by default 0.3 × 3000 = 900 N·m on each wheel.
    if (!driven) brake = e.ParkingBrake;
    bool grounded = false;
    for (Ref<WheelCollider>& w : FrontWheels) {
        if (!w) continue;
        w->steerAngle = smoothedHorizontal * e.MaxSteerAngle;
        w->brakeTorque = brake * e.BrakeForce;
        grounded = grounded || w->isGrounded();
    }
    for (Ref<WheelCollider>& w : RearWheels) {
        if (!w) continue;
        // Not shared out between the wheels: two rear wheels at the default full throttle get 800
        // N·m each, 1600 in all.
        w->motorTorque = motor;
        w->brakeTorque = brake * e.BrakeForce;
        grounded = grounded || w->isGrounded();
    }
    GroundCheck.IsGrounded = grounded;
    if (Type == VehicleType::Bike) keepUpright();
}

void Vehicle::keepUpright() {
    // Two wheels in a line do not stand by themselves: a spring about the forward axis holds the
    // bike's up towards the world's up, as a rider's balance would.
    Rigidbody* b = body_.get();
    if (!b || b->isKinematic) return;
    const Transform& t = transform();
    const Vector3 f = t.forward();
    const float roll = Vector3::Dot(Vector3::Cross(t.up(), Vector3::up()), f);  // sin of the roll error
    const float rate = Vector3::Dot(b->angularVelocity(), f);
    // A lean of 30 degrees gives 0.5 × 60 = 30 rad/s² back towards upright, and rolling back at
    // 2.5 rad/s cancels it (2.5 × 12 = 30). Acceleration mode leaves mass out, so the same figures
    // suit light and heavy bikes. The torque lies along the forward axis alone, so steering and
    // pitch are left to the wheels.
    b->AddTorque(f * (roll * UprightStiffness - rate * UprightDamping), ForceMode::Acceleration);
}

}  // namespace horde
