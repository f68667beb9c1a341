/*
 * Passes velocities, forces and torques on to the Bullet body held in the component's BodyState,
 * and wakes that body after each change. While there is no body, velocities are kept in the state
 * as pending values, but forces and torques are dropped. Enabling files the component with the
 * current physics world, and disabling or destroying it takes it out. Position and rotation go
 * through the transform instead.
 */
#include "platform/physics/physics_world.h"

namespace horde {

using physics::fromBt;
using physics::toBt;

HORDE_REGISTER(Rigidbody, Component) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("freezeRotation", &Rigidbody::freezeRotation);
    t.field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    t.method("WakeUp", &Rigidbody::WakeUp);
}

namespace {
// Rejects a vector that is not finite, with one warning per object and operation.
bool finiteInput(const Rigidbody& rb, Vector3 v, const char* what) {
    if (v.isFinite()) return true;
    physics::PhysicsWorld::current().warnOnce(std::string("Rigidbody on ") + rb.gameObject()->path() + ": " + what +
                                              " is not finite; ignored");
    return false;
}
}  // namespace

Rigidbody::Rigidbody() = default;

physics::BodyState* Rigidbody::state() const {
    // Created on first use, so callers never get null. The destructor and OnDisable() test state_
    // directly and so do not create a state just to discard it.
    if (!state_) state_ = std::make_unique<physics::BodyState>();
    return state_.get();
}

Rigidbody::~Rigidbody() {
    if (state_ && state_->index != SIZE_MAX && state_->world) state_->world->removeBody(*this);
}

void Rigidbody::OnEnable() { physics::PhysicsWorld::current().addBody(*this); }

void Rigidbody::OnDisable() {
    if (state_ && state_->world) state_->world->removeBody(*this);
}

Vector3 Rigidbody::velocity() const {
    if (state()->body) return fromBt(state()->body->getLinearVelocity());
    // A kinematic body filed without a Bullet body reports kinematicVelocity. setVelocity() writes
    // pendingVelocity in that case, so the value set does not show here.
    if (isKinematic && state()->index != SIZE_MAX) return state()->kinematicVelocity;
    return state()->pendingVelocity;
}

void Rigidbody::setVelocity(Vector3 v) {
    if (!finiteInput(*this, v, "velocity")) return;
    if (btRigidBody* b = state()->body.get()) {
        b->setLinearVelocity(toBt(v));
        // Bullet does not move a sleeping body, so without this the new velocity would have no
        // effect until something else woke it.
        b->activate();
    } else {
        state()->pendingVelocity = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (state()->body) return fromBt(state()->body->getAngularVelocity());
    return state()->pendingAngularVelocity;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (!finiteInput(*this, w, "angular velocity")) return;
    if (btRigidBody* b = state()->body.get()) {
        b->setAngularVelocity(toBt(w));
        b->activate();
    } else {
        state()->pendingAngularVelocity = w;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* b = state()->body.get();
    // The input is tested first, so a bad force is warned about even when there is no body.
    if (!finiteInput(*this, force, "force") || !b) return;
    btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Bullet divides by the mass, so multiplying by it first cancels it: 5 m/s² on 2 kg becomes a
    // force of 10. This holds only while state()->mass equals the mass Bullet has.
    case ForceMode::Acceleration: b->applyCentralForce(f * state()->mass); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(f * state()->mass); break;
    }
    b->activate();
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    btRigidBody* b = state()->body.get();
    if (!finiteInput(*this, force, "force") || !finiteInput(*this, position, "force position") || !b) return;
    // Bullet wants the offset from the centre of mass, in world axes. A force of 3 along y applied
    // 1 m out along x gives a torque of 3 about z.
    btVector3 f = toBt(force), rel = toBt(position) - b->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    // The mass cancels for the linear part only; the spin gained still depends on the inertia.
    case ForceMode::Acceleration: b->applyForce(f * state()->mass, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(f * state()->mass, rel); break;
    }
    b->activate();
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* b = state()->body.get();
    if (!finiteInput(*this, torque, "torque") || !b) return;
    btVector3 t = toBt(torque);
    switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    // Inverting the inverse inertia tensor gives the inertia, which turns the wanted angular
    // acceleration into a torque.
    case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t); break;
    // setAngularVelocity() does not apply the angular factor as the torque calls do, so it is
    // applied here: with factor (0, 1, 0), adding (1, 2, 3) changes the spin by (0, 2, 0).
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
    }
    b->activate();
}

void Rigidbody::MovePosition(Vector3 position) {
    if (finiteInput(*this, position, "position")) transform().setPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    // finiteInput() takes only vectors, so a rotation that is not finite is dropped here without a
    // warning.
    if (std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
        std::isfinite(rotation.w))
        transform().setRotation(rotation);
}

// Without a Bullet body the answer is false.
bool Rigidbody::IsSleeping() const { return state()->body && !state()->body->isActive(); }

void Rigidbody::WakeUp() {
    if (state()->body) state()->body->activate();
}

void Rigidbody::dumpExtra(Value& out) const { out.set("velocity", Codec<Vector3>::write(velocity())); }

}  // namespace horde
