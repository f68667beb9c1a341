// Roaming static shapes: colliders and triggers without a rigid body that move (zombies' bodies
// and locators, bullets, anything an agent or a script carries about). Bullet pairs such a shape
// only with rigid bodies, body triggers, kinematic colliders and characters (pairMask), and a
// character's sweeps stop at it; everything else about it (rays, overlaps) is answered by the
// query index. So it stays out of Bullet's world, where keeping thousands of moving boxes filed
// costs most of a crowd's physics, and comes in only while one of those is near:
// - before each step, every roaming shape within kNear m (plus the body's travel in two steps)
//   of a rigid body's box, or kNearMover m of the box of a collider that meets them, is in the
//   world, and every other one out;
// - before a character sweeps, every roaming shape within kNear m of its sweep comes in.
// Bullet's copy of the pose is kept (in the collider's state, where it is cheap to write) as if
// the shape had never left, so it comes in where it would have stood; pairs form only between
// overlapping boxes, so what Bullet reports is the same.
#include "platform/physics/physics_world.h"

namespace horde::physics {

namespace {
constexpr float kNear = 1.0f;       // m around a body's box
constexpr float kNearMover = 2.0f;  // m around a collider that meets them: fewer comings and goings
}  // namespace

void PhysicsWorld::roam(ColliderState& s) {
    s.roaming = true;
    if (!s.away) roamingIn_.push_back(&s);  // sent away at the next step unless something is near
}

void PhysicsWorld::forgetRoaming(ColliderState& s) {
    if (s.roaming && !s.away) roamingIn_.erase(std::find(roamingIn_.begin(), roamingIn_.end(), &s));
    s.roaming = false;
    s.away = false;
}

void PhysicsWorld::bringIn(ColliderState& s) {
    const btTransform t = s.bulletPose();
    s.object->setWorldTransform(t);
    s.object->setInterpolationWorldTransform(t);
    dynamics_->addRigidBody(s.object.get(), s.category, pairMask(s.category));
    ++insertsSinceBalance_;
    s.away = false;
    roamingIn_.push_back(&s);
}

void PhysicsWorld::sendAway(ColliderState& s) {
    dynamics_->removeRigidBody(s.object.get());
    s.away = true;
}

void PhysicsWorld::nearBox(Vector3 lo, Vector3 hi) {
    const Vector3 center = (lo + hi) * 0.5f;
    index_.sphere(center, (hi - lo).magnitude() * 0.5f, [this](const Prim& p) {
        ColliderState& s = *p.collider->state();
        if (!s.roaming) return;
        s.nearStamp = nearStamp_;
        if (s.away) bringIn(s);
    });
}

void PhysicsWorld::bringNear(Vector3 lo, Vector3 hi) {
    const Vector3 margin(kNear, kNear, kNear);
    nearBox(lo - margin, hi + margin);
}

void PhysicsWorld::placeRoaming(float dt) {
    if (++nearStamp_ == 0) {  // wrapped: forget every old stamp
        for (ColliderState* s : colliders_) s->nearStamp = 0;
        nearStamp_ = 1;
    }
    auto near = [this](const btCollisionObject& o, float margin) {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        const Vector3 m(margin, margin, margin);
        nearBox(fromBt(lo) - m, fromBt(hi) + m);
    };
    for (BodyState* b : bodies_)
        if (b->body && b->body->isInWorld())
            near(*b->body, kNear + 2 * dt * static_cast<float>(b->body->getLinearVelocity().length()));
    for (ColliderState* s : meeters_) near(*s->object, kNearMover);
    // What nothing came near goes out.
    size_t kept = 0;
    for (ColliderState* s : roamingIn_) {
        if (s->nearStamp == nearStamp_) {
            roamingIn_[kept++] = s;
        } else {
            sendAway(*s);
        }
    }
    roamingIn_.resize(kept);
}

}  // namespace horde::physics
