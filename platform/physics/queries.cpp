// Ray casts and sphere overlaps over the query index: rays visit the nearest boxes first and stop
// at the best hit so far, so a long ray costs about as much as a short one; boxes, spheres and
// capsules are tested exactly here, meshes by Bullet.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/engine/prefetch.h"
#include "platform/physics/physics_world.h"

namespace horde::physics {

namespace {

// Bullet's triangle ray test of a mesh, back faces skipped.
[[gnu::noinline]] bool rayMesh(const Prim& p, Vector3 o, Vector3 d, float maxDistance, float& t, Vector3& n) {
    const ColliderState& s = *p.collider->state();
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

// Exact test of one shape.
bool rayPrim(const Prim& p, Vector3 o, Vector3 d, float maxDistance, float& t, Vector3& n) {
    if (p.shape.kind != ShapeKind::Mesh) return rayShape(p.shape, o, d, maxDistance, t, n);
    return rayMesh(p, o, d, maxDistance, t, n);
}

// rayPrim for a search that keeps one hit: a box's, sphere's or capsule's normal is left to
// rayShapeNormal (a mesh's comes with the hit). Apart and small, so that the visitor calling it
// stays small enough to be inlined, and this passes the shapes on without a frame of its own.
[[gnu::noinline]] bool rayPrimDistance(const Prim& p, const Vector3& o, const Vector3& d, float maxDistance, float& t,
                                       Vector3& meshNormal) {
    if (p.shape.kind == ShapeKind::Capsule) return rayCapsuleDistance(p.shape, o, d, maxDistance, t);
    if (p.shape.kind != ShapeKind::Mesh) return rayShapeDistance(p.shape, o, d, maxDistance, t);
    return rayMesh(p, o, d, maxDistance, t, meshNormal);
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

bool spherePrim(const Prim& p, Vector3 c, float r) {
    if (p.shape.kind != ShapeKind::Mesh) return sphereTouchesShape(p.shape, c, r);
    const ColliderState& s = *p.collider->state();
    if (!s.object) return false;
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(s.btShape.get());
    SphereTriangles cb;
    cb.center = s.object->getWorldTransform().inverse() * toBt(c);  // into the (scaled) mesh space
    cb.radius2 = r * r;
    btVector3 ext(r, r, r);
    mesh->processAllTriangles(&cb, cb.center - ext, cb.center + ext);
    return cb.touched;
}

// A collider's own mesh without a record of its own: apart, so that the shapes' path of
// Collider::OverlapsSphere sets up no frame for one (a record is aligned to cache lines).
[[gnu::noinline]] bool sphereMesh(const WorldShape& placed, Collider* collider, Vector3 c, float r) {
    Prim p;
    p.shape = placed;
    p.collider = collider;
    return spherePrim(p, c, r);
}

bool layerIn(const Prim& p, LayerMask mask) { return mask.contains(p.layer); }

[[gnu::noinline, gnu::cold]] bool rayNotFinite() {
    PhysicsWorld::current().warnOnce("Physics query with a ray that is not finite; nothing is hit");
    return false;
}

// Inline: every ray of a crowd passes here. The same answers and the same direction, to the bit,
// as `dir = dir.normalized()` followed by a check that it is not zero: normalized() gives zero
// for lengths up to 1e-5 and, dividing by it, for a length whose squares pass the float range;
// any other length leaves a component of at least a half. Dividing by a length of 1 changes no bit.
[[gnu::always_inline]] inline bool checkRay(Vector3& origin, Vector3& dir, float& maxDistance) {
    // x - x is 0 when x is finite and NaN when not, and one NaN makes the sum NaN.
    const float finite = (origin.x - origin.x) + (origin.y - origin.y) + (origin.z - origin.z) + (dir.x - dir.x) +
                         (dir.y - dir.y) + (dir.z - dir.z);
    if (!(finite == 0) || std::isnan(maxDistance)) return rayNotFinite();
    const float length = dir.magnitude();
    if (!(length > 1e-5f) || length == Mathf::Infinity) return false;
    if (length != 1) dir = dir / length;
    maxDistance = std::min(maxDistance, Physics::kMaxRayDistance);
    return maxDistance >= 0;
}

}  // namespace

bool PhysicsWorld::raycast(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                           RaycastHit* hit, const Rigidbody* ignoreBody) {
    if (!checkRay(origin, dir, maxDistance)) return false;
    bool triggers = hitsTriggers(q);
    float best = maxDistance;
    const Prim* bestPrim = nullptr;
    // A mesh's normal comes with its hit; a shape's is worked out for the one hit kept.
    Vector3 meshNormal, bestNormal;
    index_.ray(origin, dir, best, [&](const Prim& p) {
        if (p.trigger && !triggers) return;
        float t;
        if (!layerIn(p, mask) || !rayPrimDistance(p, origin, dir, best, t, meshNormal)) return;
        // Equal distances go to the lower instance id, so that results never hang on the tree.
        if (bestPrim && t == best && p.instanceId > bestPrim->instanceId) return;
        if (ignoreBody && p.collider->state()->attached == ignoreBody) return;
        best = t;
        bestPrim = &p;
        bestNormal = meshNormal;
        // The caller mostly reads the object hit next (its name, tag or components): ask for its
        // first lines while the ray goes on looking for a nearer hit (two plain prefetches keep
        // this visitor small enough to be inlined).
        __builtin_prefetch(p.object);
        __builtin_prefetch(reinterpret_cast<const char*>(p.object) + 63);
    });
    if (!bestPrim) return false;
    if (hit) {
        hit->collider = bestPrim->collider;
        hit->gameObject = bestPrim->object;
        hit->record = bestPrim;
        hit->distance = best;
        hit->point = origin + dir * best;
        const ShapeKind kind = bestPrim->shape.kind;
        hit->normal = kind == ShapeKind::Capsule ? rayCapsuleNormal(bestPrim->shape, origin, dir, best)
                      : kind != ShapeKind::Mesh  ? rayShapeNormal(bestPrim->shape, origin, dir, best)
                                                 : bestNormal;
    }
    return true;
}

void PhysicsWorld::raycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                              std::vector<RaycastHit>& out) {
    out.clear();
    if (!checkRay(origin, dir, maxDistance)) return;
    bool triggers = hitsTriggers(q);
    float limit = maxDistance;
    index_.ray(origin, dir, limit, [&](const Prim& p) {
        float t;
        Vector3 n;
        if ((p.trigger && !triggers) || !layerIn(p, mask) || !rayPrim(p, origin, dir, maxDistance, t, n)) return;
        RaycastHit h;
        h.collider = p.collider;
        h.gameObject = p.object;
        h.record = &p;
        h.distance = t;
        h.point = origin + dir * t;
        h.normal = n;
        out.push_back(h);
    });
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->instanceId() < b.collider->instanceId();
    });
}

void PhysicsWorld::overlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q,
                                 std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    if (!center.isFinite() || !std::isfinite(radius)) {
        warnOnce("Physics sphere overlap with a centre or radius that is not finite; nothing overlaps");
        return;
    }
    if (radius < 0) return;
    bool triggers = hitsTriggers(q);
    static thread_local std::vector<std::pair<uint32_t, Collider*>> found;
    found.clear();
    index_.sphere(center, radius, [&](const Prim& p) {
        if (firstOnly && !found.empty()) return;
        if ((p.trigger && !triggers) || !layerIn(p, mask) || !spherePrim(p, center, radius)) return;
        found.emplace_back(p.instanceId, p.collider);
    });
    std::sort(found.begin(), found.end());
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
}

}  // namespace horde::physics

namespace horde {

bool Collider::OverlapsSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q) const {
    // Without a state yet it has never been seen by queries (state() would make an empty one).
    const physics::ColliderState* s = state_.get();
    if (!s || !s->world || s->queryId == UINT32_MAX) return false;  // not seen by queries
    // x - x is NaN unless x is finite; so is the sum unless all four are.
    const float finite = (center.x - center.x) + (center.y - center.y) + (center.z - center.z) + (radius - radius);
    if (!(finite == 0) || radius < 0) return false;
    if ((s->trigger && !s->world->hitsTriggers(q)) || !mask.contains(s->layer)) return false;
    // A crowd asks this of the player's colliders every frame: spare it a query record.
    const physics::WorldShape& placed = s->world->indexedShape(*s);
    if (placed.kind != physics::ShapeKind::Mesh) return physics::sphereTouchesShape(placed, center, radius);
    return physics::sphereMesh(placed, const_cast<Collider*>(this), center, radius);
}

}  // namespace horde

// --- The Physics facade ------------------------------------------------------------------------

namespace horde::Physics {

using physics::PhysicsWorld;

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
    return PhysicsWorld::current().raycast(ray.origin, ray.direction, maxDistance, mask, q, &hit);
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
             QueryTriggerInteraction q) {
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

void SyncTransforms() { PhysicsWorld::current().syncTransforms(false); }
void PrefetchRay(Vector3 origin) { PhysicsWorld::current().prefetchRay(origin); }

void PrefetchHit(const void* record) {
    if (record) prefetchLines(record, sizeof(physics::Prim));  // a stale record only wastes the request
}
Vector3 gravity() { return PhysicsWorld::current().gravity(); }
void setGravity(Vector3 g) { PhysicsWorld::current().setGravity(g); }
bool queriesHitTriggers() { return PhysicsWorld::current().queriesHitTriggers; }
void setQueriesHitTriggers(bool hit) { PhysicsWorld::current().queriesHitTriggers = hit; }

}  // namespace horde::Physics
