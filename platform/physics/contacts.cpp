// Contact events: after each step the touching pairs are read from Bullet's contact manifolds,
// compared with the previous step's, and turned into enter, stay and exit calls on the
// components of both sides (each collider's object, and its rigid body's object when that is
// another one).
#include <algorithm>

#include "platform/physics/physics_world.h"

namespace horde::physics {

namespace {

// Bullet keeps manifold points a little apart; solid contacts count within this gap.
constexpr btScalar kTouchGap = 0.01f;

// Gathers one step's manifold points into a Touch per collider pair and compares the pairs with
// pairs_: a pair only in the new set enters, one in both stays, one only in the old set exits.
// dispatchContacts() queues these events and replaces pairs_ before deliver() runs any handler.
// Between dispatches, endContactsOf() ends the pairs of a leaving collider and erases them, so
// that the next dispatch does not report their exit again.
enum class Phase { Enter, Stay, Exit };

// Holds Refs because handlers of earlier events may destroy a collider before this one is
// delivered.
struct Touch {
    Ref<Collider> a, b;  // a has the lower instance id
    bool trigger = false;
    Vector3 velocityA, velocityB;
    std::vector<ContactPoint> points;  // seen from a
};

// Finds which of a body's colliders a manifold index means. A single collider is taken whatever
// the index, and an index out of range falls back to the first; a link without colliders gives
// null.
Collider* pick(const ObjectLink& link, int index) {
    if (link.colliders.size() == 1 || index < 0 || static_cast<size_t>(index) >= link.colliders.size())
        return link.colliders.empty() ? nullptr : link.colliders[0];
    return link.colliders[index];
}

// Calls `fn` on every live, enabled component of the collider's object and of its body's object.
template <class Fn>
void notify(Collider& self, Fn fn) {
    GameObject* targets[2] = {self.gameObject(), nullptr};
    // The body's object is added only when it differs from the collider's, so that no component is
    // called twice.
    if (Rigidbody* rb = self.attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
    for (GameObject* o : targets) {
        if (!o || !o->activeInHierarchy()) continue;
        // Handlers may add or remove components, so the loop runs over a copy of the list. Each
        // Ref is looked up just before its call, which skips components that an earlier handler
        // destroyed or disabled.
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components()) comps.emplace_back(c.get());
        for (auto& ref : comps)
            if (Component* c = ref.get(); c && c->enabled() && c->gameObject()->activeInHierarchy()) fn(*c);
    }
}

Collision collisionFor(Collider& other, Vector3 relativeVelocity, std::vector<ContactPoint> points) {
    Collision c;
    c.relativeVelocity = relativeVelocity;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.contacts = std::move(points);
    return c;
}

void deliver(Phase phase, const Touch& t) {
    Collider* a = t.a.get();
    Collider* b = t.b.get();
    // When either collider is gone, neither side is told.
    if (!a || !b) return;
    if (t.trigger) {
        auto call = [phase](Component& c, Collider& other) {
            if (phase == Phase::Enter) c.OnTriggerEnter(other);
            else if (phase == Phase::Stay) c.OnTriggerStay(other);
            else c.OnTriggerExit(other);
        };
        notify(*a, [&](Component& c) { call(c, *b); });
        // The handlers of a's side may have destroyed either collider, so both are looked up again
        // before b's side is called.
        if ((b = t.b.get()) && (a = t.a.get())) notify(*b, [&](Component& c) { call(c, *a); });
        return;
    }
    // The points are seen from a, so b's copy has its normals reversed and its colliders
    // exchanged: (0, 1, 0) becomes (0, -1, 0).
    std::vector<ContactPoint> mirrored = t.points;
    for (ContactPoint& p : mirrored) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
    }
    // Relative velocity is the other side's minus the receiver's: with a moving at 3 along x and b
    // still, a is told -3 and b is told 3. Both are built before any handler runs.
    Collision forA = collisionFor(*b, t.velocityB - t.velocityA, t.points);
    Collision forB = collisionFor(*a, t.velocityA - t.velocityB, std::move(mirrored));
    auto call = [phase](Component& c, const Collision& col) {
        if (phase == Phase::Enter) c.OnCollisionEnter(col);
        else if (phase == Phase::Stay) c.OnCollisionStay(col);
        else c.OnCollisionExit(col);
    };
    notify(*a, [&](Component& c) { call(c, forA); });
    if ((b = t.b.get()) && (a = t.a.get())) notify(*b, [&](Component& c) { call(c, forB); });
}

}  // namespace

void PhysicsWorld::dispatchContacts() {
    std::map<PairKey, Touch> now;
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const ObjectLink* l0 = linkOf(m->getBody0());
        const ObjectLink* l1 = linkOf(m->getBody1());
        if (!l0 || !l1) continue;
        // One body without contact response is enough to make the pair a trigger pair.
        bool trigger = !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Distance is positive across a gap: at 0.005 a solid pair counts as touching, but a
            // trigger pair does not.
            if (pt.getDistance() > (trigger ? 0 : kTouchGap)) continue;
            Collider* c0 = pick(*l0, pt.m_index0);
            Collider* c1 = pick(*l1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Ordering by instance id gives a pair the same key whichever body Bullet lists first:
            // ids 7 and 3 make the key {3, 7} every step. Without it a lasting contact could look
            // like an exit and a new enter.
            bool swapped = c1->instanceId() < c0->instanceId();
            Collider* a = swapped ? c1 : c0;
            Collider* b = swapped ? c0 : c1;
            // Several points, even from different manifolds, can belong to one pair; the first
            // sets the trigger flag and velocities, later ones only add contact points.
            auto [it, fresh] = now.try_emplace(PairKey{a->instanceId(), b->instanceId()});
            Touch& t = it->second;
            if (fresh) {
                t.a = a;
                t.b = b;
                t.trigger = trigger;
                t.velocityA = fromBt((swapped ? l1 : l0)->contactVelocity);
                t.velocityB = fromBt((swapped ? l0 : l1)->contactVelocity);
            }
            if (trigger) continue;
            // Bullet's normal points from body 1 towards body 0.
            Vector3 normal = fromBt(pt.m_normalWorldOnB);
            ContactPoint p;
            p.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // When swapped, a is body 1's collider, so the normal is reversed to keep it pointing
            // towards a.
            p.normal = swapped ? -normal : normal;
            p.separation = static_cast<float>(pt.getDistance());
            p.thisCollider = a;
            p.otherCollider = b;
            t.points.push_back(p);
        }
    }
    std::vector<std::pair<Phase, Touch>> events;
    for (auto& [key, state] : pairs_)
        if (!now.count(key)) {
            Touch t;
            t.a = state.a;
            t.b = state.b;
            t.trigger = state.trigger;
            // A pair that ended has no manifold point to take velocities from, so they are read
            // from the bodies now, as zero where there is none.
            if (Collider* a = t.a.get())
                t.velocityA = a->attachedRigidbody() ? a->attachedRigidbody()->velocity() : Vector3::zero();
            if (Collider* b = t.b.get())
                t.velocityB = b->attachedRigidbody() ? b->attachedRigidbody()->velocity() : Vector3::zero();
            events.emplace_back(Phase::Exit, std::move(t));
        }
    std::map<PairKey, PairState> next;
    for (auto& [key, t] : now) {
        // Must come before pairs_ is replaced below, since the old set tells Enter from Stay.
        events.emplace_back(pairs_.count(key) ? Phase::Stay : Phase::Enter, t);
        next[key] = PairState{t.a, t.b, t.trigger};
    }
    // Replaced before any handler runs, so that pairs erased by endContactsOf() during delivery
    // stay erased. The events are in a local list, which such changes do not disturb.
    pairs_ = std::move(next);
    for (auto& [phase, t] : events) deliver(phase, t);
}

void PhysicsWorld::endContactsOf(Collider& gone) {
    if (unloading_ || pairs_.empty()) return;
    // Pairs are collected first and reported afterwards, because a handler could change pairs_
    // during the walk.
    std::vector<Touch> ended;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a.get() == &gone || it->second.b.get() == &gone) {
            Touch t;
            t.a = it->second.a;
            t.b = it->second.b;
            t.trigger = it->second.trigger;
            ended.push_back(std::move(t));
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    // Only the side that stays hears of it: the leaving collider's object may be going away.
    for (Touch& t : ended) {
        Collider* other = t.a.get() == &gone ? t.b.get() : t.a.get();
        if (!other) continue;
        if (t.trigger) {
            notify(*other, [&](Component& c) { c.OnTriggerExit(gone); });
        } else {
            Vector3 v = gone.attachedRigidbody() ? gone.attachedRigidbody()->velocity() : Vector3::zero();
            Vector3 mine = other->attachedRigidbody() ? other->attachedRigidbody()->velocity() : Vector3::zero();
            // As in deliver(), the velocity is the other side's minus the receiver's, here with
            // `gone` as the other; no contact points are passed.
            Collision col = collisionFor(gone, v - mine, {});
            notify(*other, [&](Component& c) { c.OnCollisionExit(col); });
        }
    }
}

}  // namespace horde::physics
