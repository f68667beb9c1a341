// Ray casts and sphere overlaps. They walk Bullet's broadphase trees directly: rays nearest box
// first, cut short by the best hit so far, so a long ray costs about as much as a short one;
// boxes, spheres and capsules are then tested exactly here, meshes by Bullet.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/physics_world.h"

namespace horde::physics {

namespace {

struct RaySlab {
    btVector3 origin, invDir;
    explicit RaySlab(Vector3 o, Vector3 d) : origin(toBt(o)) {
        for (int i = 0; i < 3; ++i) {
            float c = std::fabs(d[i]) < 1e-20f ? 1e-20f : d[i];
            invDir[i] = 1.0f / c;
        }
    }
    // Entry distance into a box, if the ray meets it before `limit`.
    bool enters(const btDbvtVolume& v, float limit, float& tEnter) const {
        btVector3 t0 = (v.Mins() - origin) * invDir, t1 = (v.Maxs() - origin) * invDir;
        btScalar lo = std::max({std::min(t0.x(), t1.x()), std::min(t0.y(), t1.y()), std::min(t0.z(), t1.z())});
        btScalar hi = std::min({std::max(t0.x(), t1.x()), std::max(t0.y(), t1.y()), std::max(t0.z(), t1.z())});
        if (hi < 0 || lo > hi || lo > limit) return false;
        tEnter = static_cast<float>(std::max<btScalar>(lo, 0));
        return true;
    }
};

const ObjectLink* leafLink(const btDbvtNode* n) {
    auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
    return linkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Exact test of one collider; for meshes, Bullet's triangle ray test with back faces skipped.
bool rayCollider(const ColliderState& s, Vector3 o, Vector3 d, float maxDistance, float& t, Vector3& n) {
    if (s.shape.kind != ShapeKind::Mesh) return rayShape(s.placed, o, d, maxDistance, t, n);
    if (!s.object) return false;
    btVector3 from = toBt(o), to = toBt(o + d * maxDistance);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(a, b, s.object.get(), s.btShape.get(), s.object->getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    t = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
    n = fromBt(cb.m_hitNormalWorld.normalized());
    return true;
}

struct SphereTriangles : btTriangleCallback {
    btVector3 center;
    btScalar radius2;
    bool touched = false;
    void processTriangle(btVector3* tri, int, int) override {
        if (touched) return;
        Vector3 q = closestPointOnTriangle(fromBt(center), fromBt(tri[0]), fromBt(tri[1]), fromBt(tri[2]));
        touched = (toBt(q) - center).length2() <= radius2;
    }
};

bool sphereCollider(const ColliderState& s, Vector3 c, float r) {
    if (s.shape.kind != ShapeKind::Mesh) return sphereTouchesShape(s.placed, c, r);
    if (!s.object) return false;
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(s.btShape.get());
    SphereTriangles cb;
    cb.center = s.object->getWorldTransform().inverse() * toBt(c);  // into the (scaled) mesh space
    cb.radius2 = r * r;
    btVector3 ext(r, r, r);
    mesh->processAllTriangles(&cb, cb.center - ext, cb.center + ext);
    return cb.touched;
}

template <class Visit>
void walkRay(btDbvtBroadphase& bp, const RaySlab& ray, float& limit, Visit visit) {
    struct Entry {
        const btDbvtNode* node;
        float t;
    };
    btAlignedObjectArray<Entry> stack;
    stack.reserve(64);
    for (const btDbvt& tree : bp.m_sets) {
        float t;
        if (tree.m_root && ray.enters(tree.m_root->volume, limit, t)) stack.push_back({tree.m_root, t});
        while (stack.size()) {
            Entry e = stack[stack.size() - 1];
            stack.pop_back();
            if (e.t > limit) continue;
            if (e.node->isleaf()) {
                visit(e.node);
                continue;
            }
            float t0, t1;
            bool h0 = ray.enters(e.node->childs[0]->volume, limit, t0);
            bool h1 = ray.enters(e.node->childs[1]->volume, limit, t1);
            // Push the farther child first so the nearer one is visited first.
            if (h0 && h1) {
                if (t0 <= t1) stack.push_back({e.node->childs[1], t1}), stack.push_back({e.node->childs[0], t0});
                else stack.push_back({e.node->childs[0], t0}), stack.push_back({e.node->childs[1], t1});
            } else if (h0) {
                stack.push_back({e.node->childs[0], t0});
            } else if (h1) {
                stack.push_back({e.node->childs[1], t1});
            }
        }
    }
}

bool checkRay(Vector3& origin, Vector3& dir, float& maxDistance) {
    if (!origin.isFinite() || !dir.isFinite() || std::isnan(maxDistance)) {
        PhysicsWorld::current().warnOnce("Physics query with a ray that is not finite; nothing is hit");
        return false;
    }
    dir = dir.normalized();
    if (dir.sqrMagnitude() == 0) return false;
    maxDistance = std::min(maxDistance, Physics::kMaxRayDistance);
    return maxDistance >= 0;
}

}  // namespace

bool PhysicsWorld::accepts(const ColliderState& s, LayerMask mask, QueryTriggerInteraction q) const {
    if (!mask.contains(s.owner->gameObject()->layer())) return false;
    if (s.trigger && (q == QueryTriggerInteraction::Ignore || (q == QueryTriggerInteraction::UseGlobal && !queriesHitTriggers)))
        return false;
    return true;
}

bool PhysicsWorld::raycast(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                           RaycastHit* hit, const Rigidbody* ignoreBody) {
    if (!dynamics_ || !checkRay(origin, dir, maxDistance)) return false;
    RaySlab slab(origin, dir);
    float best = maxDistance;
    const ColliderState* bestState = nullptr;
    Vector3 bestNormal;
    walkRay(*broadphase_, slab, best, [&](const btDbvtNode* leaf) {
        const ObjectLink* link = leafLink(leaf);
        if (!link || (ignoreBody && link->rigidbody == ignoreBody)) return;
        for (Collider* c : link->colliders) {
            const ColliderState& s = *c->state();
            float t;
            Vector3 n;
            if (!accepts(s, mask, q) || !rayCollider(s, origin, dir, best, t, n)) continue;
            if (t < best || (t == best && bestState && c->instanceId() < bestState->owner->instanceId()) || !bestState) {
                best = t;
                bestState = &s;
                bestNormal = n;
            }
        }
    });
    if (!bestState) return false;
    if (hit) {
        hit->collider = bestState->owner;
        hit->distance = best;
        hit->point = origin + dir * best;
        hit->normal = bestNormal;
    }
    return true;
}

void PhysicsWorld::raycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                              std::vector<RaycastHit>& out) {
    out.clear();
    if (!dynamics_ || !checkRay(origin, dir, maxDistance)) return;
    RaySlab slab(origin, dir);
    float limit = maxDistance;
    walkRay(*broadphase_, slab, limit, [&](const btDbvtNode* leaf) {
        const ObjectLink* link = leafLink(leaf);
        if (!link) return;
        for (Collider* c : link->colliders) {
            const ColliderState& s = *c->state();
            float t;
            Vector3 n;
            if (!accepts(s, mask, q) || !rayCollider(s, origin, dir, maxDistance, t, n)) continue;
            RaycastHit h;
            h.collider = c;
            h.distance = t;
            h.point = origin + dir * t;
            h.normal = n;
            out.push_back(h);
        }
    });
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->instanceId() < b.collider->instanceId();
    });
}

void PhysicsWorld::overlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q,
                                 std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    if (!dynamics_) return;
    if (!center.isFinite() || !std::isfinite(radius)) {
        warnOnce("Physics sphere overlap with a centre or radius that is not finite; nothing overlaps");
        return;
    }
    if (radius < 0) return;
    btVector3 c = toBt(center);
    btScalar r2 = radius * radius;
    // Squared distance from the centre to a box: prunes tighter than a box-box test.
    auto touchesBox = [&](const btDbvtVolume& v) {
        btVector3 lo = v.Mins(), hi = v.Maxs();
        btScalar d2 = 0;
        for (int i = 0; i < 3; ++i) {
            btScalar e = c[i] < lo[i] ? lo[i] - c[i] : (c[i] > hi[i] ? c[i] - hi[i] : 0);
            d2 += e * e;
        }
        return d2 <= r2;
    };
    btAlignedObjectArray<const btDbvtNode*> stack;
    stack.reserve(64);
    for (const btDbvt& tree : broadphase_->m_sets) {
        if (tree.m_root && touchesBox(tree.m_root->volume)) stack.push_back(tree.m_root);
        while (stack.size()) {
            const btDbvtNode* n = stack[stack.size() - 1];
            stack.pop_back();
            if (n->isinternal()) {
                for (const btDbvtNode* child : n->childs)
                    if (touchesBox(child->volume)) stack.push_back(child);
                continue;
            }
            const ObjectLink* link = leafLink(n);
            if (!link) continue;
            for (Collider* col : link->colliders) {
                const ColliderState& s = *col->state();
                if (accepts(s, mask, q) && sphereCollider(s, center, radius)) {
                    out.push_back(col);
                    if (firstOnly) return;
                }
            }
        }
    }
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
}

}  // namespace horde::physics

// --- The Physics facade ------------------------------------------------------------------------

namespace horde::Physics {

using physics::PhysicsWorld;

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
    return PhysicsWorld::current().raycast(ray.origin, ray.direction, maxDistance, mask, q, &hit);
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
    return PhysicsWorld::current().raycast(origin, direction, maxDistance, mask, q, &hit);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
    return PhysicsWorld::current().raycast(origin, direction, maxDistance, mask, q, nullptr);
}

bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask, QueryTriggerInteraction q) {
    return PhysicsWorld::current().raycast(start, end - start, (end - start).magnitude(), mask, q, &hit);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    PhysicsWorld::current().raycastAll(ray.origin, ray.direction, maxDistance, mask, q, out);
    return out;
}

std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    PhysicsWorld::current().overlapSphere(center, radius, mask, q, out);
    return out;
}

int OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results, LayerMask mask,
                          QueryTriggerInteraction q) {
    PhysicsWorld::current().overlapSphere(center, radius, mask, q, results);
    return static_cast<int>(results.size());
}

bool CheckSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    PhysicsWorld::current().overlapSphere(center, radius, mask, q, out, true);
    return !out.empty();
}

void SyncTransforms() { PhysicsWorld::current().syncTransforms(); }
Vector3 gravity() { return PhysicsWorld::current().gravity(); }
void setGravity(Vector3 g) { PhysicsWorld::current().setGravity(g); }
bool queriesHitTriggers() { return PhysicsWorld::current().queriesHitTriggers; }
void setQueriesHitTriggers(bool hit) { PhysicsWorld::current().queriesHitTriggers = hit; }

}  // namespace horde::Physics
