// The wheel collider: each physics step a ray from the wheel's top point down its travel finds
// the ground; the suspension spring and damper, the motor, the brake and the tyre's grip then
// push the vehicle's body at the contact point.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace horde {

using physics::fromBt;
using physics::toBt;

// Models the wheel as a ray and a set of forces, with no rolling solid. simulate() does one step's
// work and leaves the result in compression_, rpm_, spinAngle_, grounded_ and hit_, from which
// GetGroundHit, GetWorldPose and dumpExtra answer between steps. Compression must survive from one
// step to the next, because the damper works on its change. finiteOr replaces settings such as
// radius or mass when they are not finite.
HORDE_REGISTER(WheelCollider, Collider) {
    t.field("center", &WheelCollider::center);
    t.field("radius", &WheelCollider::radius);
    t.field("mass", &WheelCollider::mass);
    t.field("suspensionDistance", &WheelCollider::suspensionDistance);
    t.field("suspensionSpring", &WheelCollider::suspensionSpring);
    t.field("suspensionDamper", &WheelCollider::suspensionDamper);
    t.field("suspensionTargetPosition", &WheelCollider::suspensionTargetPosition);
    t.field("forwardFriction", &WheelCollider::forwardFriction);
    t.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    t.field("motorTorque", &WheelCollider::motorTorque);
    t.field("brakeTorque", &WheelCollider::brakeTorque);
    t.field("steerAngle", &WheelCollider::steerAngle);
}

physics::LocalShape WheelCollider::localShape() const {
    physics::LocalShape s;
    s.kind = physics::ShapeKind::None;
    s.center = center;
    return s;
}

void WheelCollider::dumpExtra(Value& out) const {
    out.set("isGrounded", grounded_);
    out.set("rpm", rpm_);
}

// Leaves `hit` untouched when the wheel is off the ground. hit_ can still hold an older contact
// then, so grounded_ decides.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

namespace {
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    float travel = std::max(0.0f, finiteOr(suspensionDistance, 0.3f));
    Vector3 up = transform().up();
    Vector3 top = transform().TransformPoint(center);
    position = top - up * (travel - compression_);
    Quaternion steer = Quaternion::AngleAxis(finiteOr(steerAngle, 0), Vector3::up());
    // Spin applies first, about the wheel's own axle, then steering, then the object's rotation;
    // in another order the axle would swing round as the wheel rolls.
    rotation = transform().rotation() * steer * Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

void WheelCollider::simulate(float dt) {
    physics::ColliderState& s = *state();
    grounded_ = false;
    Rigidbody* rb = s.attached ? s.attached : attachedRigidbody();
    btRigidBody* body = rb && rb->state() ? rb->state()->body.get() : nullptr;
    float r = std::fabs(finiteOr(radius, 0.5f));
    // The radius divides torques and speeds below, so it must stay above zero.
    if (r < 0.01f) r = 0.01f;
    float travel = std::max(0.0f, finiteOr(suspensionDistance, 0.3f));
    float wheelMass = std::max(0.1f, finiteOr(mass, 20.0f));
    float motor = finiteOr(motorTorque, 0), brake = std::max(0.0f, finiteOr(brakeTorque, 0));
    float inertia = 0.5f * wheelMass * r * r;

    Vector3 up = transform().up();
    Vector3 top = transform().TransformPoint(center);
    RaycastHit hit;
    physics::PhysicsWorld& world = *s.world;
    // A wheel without a physics body counts as airborne, so the code after the early return may
    // use `body` unchecked. The ray ends at travel + r, the tyre's lowest point.
    bool touching =
        body && world.raycast(top, -up, travel + r, LayerMask::all(), QueryTriggerInteraction::Ignore, &hit, rb);
    if (!touching) {
        compression_ = 0;
        // Free wheel: the motor spins it up, the brake and its own damping slow it down.
        float w = rpm_ * 2.0f * Mathf::PI / 60.0f;
        w += (motor / inertia) * dt;
        // Spin smaller than one step's slowing becomes exactly zero, so the brake cannot turn the
        // wheel backwards. Mass 20 and radius 0.5 give inertia 2.5; brake torque 10 then slows it
        // by 4.25 rad/s each second.
        float slow = (brake / inertia + 0.25f) * dt;
        w = std::fabs(w) <= slow ? 0.0f : w - Mathf::Sign(w) * slow;
        rpm_ = w * 60.0f / (2.0f * Mathf::PI);
        spinAngle_ = Mathf::Repeat(spinAngle_ + w * Mathf::Rad2Deg * dt, 360.0f);
        return;
    }
    float previous = compression_;
    // With travel 0.3, radius 0.5 and a hit at 0.6, compression is 0.2. A target position of 0.5
    // puts rest at 0.15, so a spring of 35000 pushes with 1750.
    compression_ = Mathf::Clamp(travel + r - hit.distance, 0.0f, travel);
    float rest = (1.0f - Mathf::Clamp01(suspensionTargetPosition)) * travel;
    float spring = std::max(0.0f, finiteOr(suspensionSpring, 35000));
    float damper = std::max(0.0f, finiteOr(suspensionDamper, 4500));
    float load = spring * (compression_ - rest) + damper * (compression_ - previous) / dt;
    // The suspension may push the body up but not pull it down to the ground.
    load = std::max(0.0f, load);

    // Tyre directions on the ground plane.
    Vector3 n = hit.normal;
    Vector3 forward = Quaternion::AngleAxis(finiteOr(steerAngle, 0), up) * transform().forward();
    forward = Vector3::ProjectOnPlane(forward, n).normalized();
    Vector3 side = Vector3::Cross(n, forward).normalized();
    btVector3 rel = toBt(hit.point) - body->getCenterOfMassPosition();
    Vector3 v = fromBt(body->getVelocityInLocalPoint(rel));
    if (Rigidbody* ground = hit.rigidbody()) v -= ground->velocity();
    float vLong = Vector3::Dot(v, forward), vLat = Vector3::Dot(v, side);

    // The share of the body's mass this wheel holds back (the body's wheels share it evenly).
    int wheelsOnBody = 0;
    for (WheelCollider* w : world.wheels_)
        if (w->state()->attached == rb) ++wheelsOnBody;
    // Airborne wheels count too: 1200 kg on four wheels gives 300 each. The minimum of 1 covers a
    // wheel whose body came from attachedRigidbody(), which the loop does not count.
    float share = static_cast<float>(1.0 / body->getInvMass()) / std::max(1, wheelsOnBody);

    float grip = load;  // friction coefficient 1 times the load
    float drive = motor / r;
    float stopForce = std::fabs(vLong) * share / dt;  // what would stop the wheel this step
    // Capped at the force that halts the wheel within this step; more would drive the vehicle
    // backwards.
    float braking = std::min(brake / r, stopForce) * -Mathf::Sign(vLong);
    float fx = Mathf::Clamp(drive + braking, -grip * forwardFriction, grip * forwardFriction);
    // Cancels the sideways speed in one step as far as grip allows: share 300, 1 m/s and dt 0.02
    // ask for 15000, but load 4000 at friction 1 passes only 4000.
    float fy = Mathf::Clamp(-vLat * share / dt, -grip * sidewaysFriction, grip * sidewaysFriction);
    Vector3 force = n * load + forward * fx + side * fy;
    if (force.isFinite()) {
        body->applyForce(toBt(force), rel);
        // Bullet does not move a sleeping body, so it is woken for the force to take effect.
        body->activate();
    }

    grounded_ = true;
    hit_.point = hit.point;
    hit_.normal = n;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    hit_.force = load;
    hit_.collider = hit.collider;
    // The force the tyre could not pass on, relative to the load: 6000 asked and 4000 passed at
    // load 4000 give 0.5.
    hit_.forwardSlip = grip > 0 ? (drive + braking - fx) / std::max(grip, 1.0f) : 0;
    hit_.sidewaysSlip = vLat / std::max(1.0f, std::fabs(vLong));
    float w = vLong / r;
    rpm_ = w * 60.0f / (2.0f * Mathf::PI);
    spinAngle_ = Mathf::Repeat(spinAngle_ + w * Mathf::Rad2Deg * dt, 360.0f);
}

}  // namespace horde
