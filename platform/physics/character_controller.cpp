// The character controller: an upright capsule moved by sweeps. A move lifts the capsule by the
// step height, slides it sideways along what it meets, then lowers it back onto the ground, so
// that steps up to stepOffset are climbed and walls are slid along.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace horde {

using physics::fromBt;
using physics::toBt;

HORDE_REGISTER(CharacterController, Collider) {
    t.field("center", &CharacterController::center);
    t.field("radius", &CharacterController::radius);
    t.field("height", &CharacterController::height);
    t.field("slopeLimit", &CharacterController::slopeLimit);
    t.field("stepOffset", &CharacterController::stepOffset);
    t.field("skinWidth", &CharacterController::skinWidth);
    t.field("minMoveDistance", &CharacterController::minMoveDistance);
}

physics::LocalShape CharacterController::localShape() const {
    physics::LocalShape s;
    s.kind = physics::ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

void CharacterController::dumpExtra(Value& out) const {
    out.set("isGrounded", grounded_);
    out.set("velocity", Codec<Vector3>::write(velocity_));
}

namespace {

// Whether a Bullet object can block the controller: not itself, not a trigger, not part of its
// own object's hierarchy.
bool blocks(const btCollisionObject* obj, const btCollisionObject* self, const GameObject* owner) {
    if (obj == self || !obj->hasContactResponse()) return false;
    const physics::ObjectLink* link = physics::linkOf(obj);
    if (!link || link->colliders.empty()) return false;
    const GameObject* o = link->colliders[0]->gameObject();
    return !(o == owner || o->transform().IsChildOf(owner->transform()));
}

// The nearest solid collider a sweep meets, skipping surfaces it moves away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    const GameObject* owner;
    btVector3 direction;
    SweepCallback(const btCollisionObject* s, const GameObject* o, btVector3 from, btVector3 to)
        : ClosestConvexResultCallback(from, to), self(s), owner(o), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) > -1e-4f) return 1;  // moving along or away from it
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// The push that takes the capsule out of whatever overlaps it (something moved into it).
struct OverlapPush : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    const GameObject* owner;
    btVector3 push{0, 0, 0};
    OverlapPush(const btCollisionObject* s, const GameObject* o) : self(s), owner(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar depth = -cp.getDistance();
        if (depth <= 0) return 0;
        // The normal points from the second object towards the first.
        btVector3 out = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        for (int i = 0; i < 3; ++i) {
            btScalar v = out[i] * depth;
            if (std::fabs(v) > std::fabs(push[i])) push[i] = v;
        }
        return 0;
    }
};

}  // namespace

CollisionFlags CharacterController::Move(Vector3 motion) {
    physics::PhysicsWorld& world = physics::PhysicsWorld::current();
    if (!motion.isFinite()) {
        world.warnOnce("CharacterController on " + gameObject()->path() +
                       ": Move with a motion that is not finite; ignored");
        return CollisionFlagsNone;
    }
    physics::ColliderState& s = *state();
    float dt = Time::deltaTime();
    Vector3 start = transform().position();
    if (s.category != physics::kCharacter || !s.object || !isActiveAndEnabled()) {
        // Not in the world (disabled): move without collisions, like a plain transform.
        transform().setPosition(start + motion);
        return flags_ = CollisionFlagsNone;
    }
    if (motion.magnitude() < minMoveDistance) return flags_;
    world.syncCollider(s, true);
    physics::WorldShape capsule = s.placed();
    Vector3 offset = capsule.center - start;  // object origin to capsule centre
    btCapsuleShape shape(capsule.radius, 2 * capsule.halfSegment);
    btCollisionWorld& cw = *world.collisionWorld();
    float skin = std::max(0.001f, std::isfinite(skinWidth) ? skinWidth : 0.02f);
    float walkable = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    // Moving static shapes wait outside Bullet's world: those the sweeps could meet come in.
    const float reach = motion.magnitude() + skin + (std::isfinite(stepOffset) ? std::max(0.0f, stepOffset) : 0.0f);
    const Bounds around = physics::boundsOf(capsule);
    world.bringNear(around.min() - Vector3::one() * reach, around.max() + Vector3::one() * reach);
    Vector3 pos = capsule.center;
    int flags = CollisionFlagsNone;

    // Out of anything that moved into the capsule since the last move.
    for (int i = 0; i < 3; ++i) {
        OverlapPush overlap(s.object.get(), gameObject());
        cw.contactTest(s.object.get(), overlap);
        Vector3 push = physics::fromBt(overlap.push);
        if (push.sqrMagnitude() < 1e-8f || !push.isFinite()) break;
        pos += push;
        s.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
        cw.updateSingleAabb(s.object.get());
    }

    // Sweeps the capsule from pos along `delta`; moves it as far as it goes (keeping the skin
    // gap) and returns the fraction travelled and the surface normal when something was met.
    auto sweep = [&](Vector3 delta, Vector3* normal) -> bool {
        float len = delta.magnitude();
        if (len < 1e-6f) return false;
        btVector3 from = toBt(pos), to = toBt(pos + delta);
        SweepCallback cb(s.object.get(), gameObject(), from, to);
        cw.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                           btTransform(btQuaternion::getIdentity(), to), cb);
        if (!cb.hasHit()) {
            pos += delta;
            return false;
        }
        float travel = std::max(0.0f, static_cast<float>(cb.m_closestHitFraction) * len - skin);
        pos += delta / len * travel;
        if (normal) *normal = fromBt(cb.m_hitNormalWorld).normalized();
        return true;
    };

    Vector3 horizontal(motion.x, 0, motion.z);
    bool walking = horizontal.sqrMagnitude() > 1e-12f;
    Vector3 origin = pos;

    // One try of the move, lifted first by `step` to walk over small ledges. Returns false when
    // the lift did not pay off (it ended on something too steep to stand on).
    bool grounded = false;
    auto attempt = [&](float step) -> bool {
        pos = origin;
        flags = CollisionFlagsNone;
        grounded = false;
        Vector3 n;
        // 1. Up: the climb of the move plus the lift.
        float before = pos.y;
        if (sweep(Vector3(0, std::max(0.0f, motion.y) + step, 0), &n) && motion.y > 0) flags |= CollisionFlagsAbove;
        // Only the step lift is undone below; a rising move (a jump) keeps its climb (the lift
        // is never added to one).
        float lifted = motion.y > 0 ? 0.0f : pos.y - before;
        // 2. Sideways, sliding along what is met.
        Vector3 remaining = horizontal;
        for (int i = 0; i < 4 && remaining.sqrMagnitude() > 1e-12f; ++i) {
            Vector3 at = pos;
            if (!sweep(remaining, &n)) break;
            float done = (pos - at).magnitude() / remaining.magnitude();
            Vector3 rest = remaining * (1.0f - done);
            if (n.y >= walkable) {
                remaining = Vector3::ProjectOnPlane(rest, n);  // a slope: walk up it
            } else {
                flags |= CollisionFlagsSides;
                Vector3 wall = Vector3(n.x, 0, n.z).normalized();  // walls do not lift the character
                remaining = wall.sqrMagnitude() > 0 ? rest - wall * Vector3::Dot(rest, wall) : Vector3::zero();
            }
            remaining.y = std::min(remaining.y, 0.0f);
        }
        // 3. Down: undo the lift, fall by the move's descent, and keep to the ground when
        // walking down steps and slopes.
        float fall = std::max(0.0f, -motion.y);
        float snap = grounded_ && motion.y <= 0 ? std::max(0.0f, stepOffset) : 0.0f;
        if (lifted + fall + snap <= 0) return true;
        Vector3 atDown = pos;
        bool hit = sweep(Vector3(0, -(lifted + fall + snap), 0), &n);
        if (!hit || (atDown.y - pos.y > lifted + fall + 1e-4f && n.y < walkable)) {
            pos = atDown;  // nothing to snap to: only undo the lift and fall
            hit = sweep(Vector3(0, -(lifted + fall), 0), &n);
        }
        if (!hit) return true;
        if (n.y >= walkable) {
            grounded = true;
            flags |= CollisionFlagsBelow;
            return true;
        }
        if (step > 0) return false;
        // Too steep to stand on: slide down along it.
        sweep(Vector3::ProjectOnPlane(Vector3(0, -(lifted + fall) + (atDown.y - pos.y), 0), n), nullptr);
        flags |= CollisionFlagsSides;
        return true;
    };
    float step = grounded_ && walking && motion.y <= 0 ? std::max(0.0f, stepOffset) : 0.0f;
    if (!attempt(step)) attempt(0);

    grounded_ = grounded;
    flags_ = static_cast<CollisionFlags>(flags);
    transform().setPosition(pos - offset);
    world.syncCollider(s, true);
    Vector3 moved = transform().position() - start;
    velocity_ = dt > 0 ? moved / dt : Vector3::zero();
    return flags_;
}

bool CharacterController::SimpleMove(Vector3 speed) {
    if (!speed.isFinite()) {
        physics::PhysicsWorld::current().warnOnce("CharacterController on " + gameObject()->path() +
                                                  ": SimpleMove with a speed that is not finite; ignored");
        return grounded_;
    }
    float dt = Time::deltaTime();
    fallSpeed_ = grounded_ ? 0.0f : fallSpeed_ + Physics::gravity().y * dt;
    Move(Vector3(speed.x * dt, (fallSpeed_ - 0.1f) * dt, speed.z * dt));
    return grounded_;
}

}  // namespace horde
