// The collider components: their fields, shapes, world-space triangles and bounds.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace horde {

using physics::LocalShape;
using physics::ShapeKind;

// Turns each collider's fields into a LocalShape, which is sanitized and placed by the transform's
// pose to answer bounds, ray and closest-point queries. Mesh colliders take another path: their
// LocalShape carries only its kind, and world triangles are built from their vertices. OnEnable
// and OnDisable add the collider to the physics world and remove it. While its state holds an
// index other than SIZE_MAX, attachedRigidbody() and the bounds of non-mesh shapes come from that
// state instead of being worked out anew.
HORDE_REGISTER(Collider, Component) {
    t.field("isTrigger", &Collider::isTrigger);
    t.note("Base of the colliders: isTrigger makes a volume that reports trigger events instead of pushing back.");
}
HORDE_REGISTER(BoxCollider, Collider) {
    t.field("center", &BoxCollider::center);
    t.field("size", &BoxCollider::size);
}
HORDE_REGISTER(SphereCollider, Collider) {
    t.field("center", &SphereCollider::center);
    t.field("radius", &SphereCollider::radius);
}
HORDE_REGISTER(CapsuleCollider, Collider) {
    t.field("center", &CapsuleCollider::center);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}
HORDE_REGISTER(MeshCollider, Collider) {
    t.field("mesh", &MeshCollider::mesh);
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
    t.method("Refresh", &MeshCollider::Refresh);
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Boxes overlap when their ranges overlap on all three axes. Touching counts: x ranges 0 to 1 and
// 1 to 2 intersect.
bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

GameObject* Collision::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    GameObject* o = gameObject();
    return o ? &o->transform() : nullptr;
}

// --- Collider --------------------------------------------------------------------------------

Collider::Collider() = default;

// Creates the state on first use, even from const methods. Code that only wants to know whether a
// state exists tests state_ directly, so that asking does not create one.
physics::ColliderState* Collider::state() const {
    if (!state_) state_ = std::make_unique<physics::ColliderState>();
    return state_.get();
}

Collider::~Collider() {
    // Covers a collider destroyed while still registered. The derived part is already gone here,
    // so removeCollider() cannot reach a derived class's overrides through this object.
    if (state_ && state_->index != SIZE_MAX && state_->world) state_->world->removeCollider(*this);
}

void Collider::OnEnable() { physics::PhysicsWorld::current().addCollider(*this); }

void Collider::OnDisable() {
    if (state_ && state_->world) state_->world->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // While registered, the stored answer is returned, so a change of parents shows only once
    // `attached` is updated.
    if (state_ && state_->index != SIZE_MAX) return state_->attached;
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    // The nearest enabled body wins, starting with the collider's own object; a disabled one is
    // passed over and the search goes on upwards.
    for (const GameObject* o = gameObject(); o; o = o->parent())
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

bool Collider::isStatic() const {
    if (isTrigger || dynamic_cast<const CharacterController*>(this) || dynamic_cast<const WheelCollider*>(this))
        return false;
    Rigidbody* rb = attachedRigidbody();
    // A kinematic body counts as static here, just like having no body at all.
    return !rb || rb->isKinematic;
}

namespace {
// Works from the present fields and transform, not from the stored state, so it also serves
// colliders that are not registered.
physics::WorldShape placedNow(const Collider& c) {
    LocalShape s = c.localShape();
    physics::sanitize(s);
    return physics::placeShape(s, physics::poseOf(c.transform()));
}
}  // namespace

Bounds Collider::bounds() const {
    if (localShape().kind == ShapeKind::Mesh) {
        std::vector<Vector3> v;
        std::vector<int> i;
        appendWorldTriangles(v, i);
        // A mesh without vertices gives a box of no size at the object's position.
        if (v.empty()) return {transform().position(), Vector3::zero()};
        Vector3 lo = v[0], hi = v[0];
        for (Vector3 p : v) lo = Vector3::Min(lo, p), hi = Vector3::Max(hi, p);
        // Bounds takes the centre and half the size: x from 1 to 5 gives centre 3 and extent 2.
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    return physics::boundsOf(state_ && state_->index != SIZE_MAX ? state_->placed() : placedNow(*this));
}

void Collider::appendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    physics::appendTriangles(placedNow(*this), vertices, indices);
}

// `hit` is written only when the ray meets the shape. Mesh colliders return false before any test.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (localShape().kind == ShapeKind::Mesh) return false;
    float distance = 0;
    Vector3 normal;
    // With a unit direction, distances are in world units: a surface 3 units away along (0, 0, 2)
    // is reported at 3, not 1.5.
    const Vector3 dir = ray.direction.normalized();
    if (!physics::rayShape(placedNow(*this), ray.origin, dir, maxDistance, distance, normal)) return false;
    hit.point = ray.origin + dir * distance;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    hit.gameObject = gameObject();
    return true;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    if (localShape().kind != ShapeKind::Mesh) return physics::closestPointOnShape(placedNow(*this), position);
    std::vector<Vector3> v;
    std::vector<int> idx;
    appendWorldTriangles(v, idx);
    // Stays the answer when the mesh has no triangles. Triangles have no inside, so a point within
    // a closed mesh still moves to its surface.
    Vector3 best = position;
    float bestD = Mathf::Infinity;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vector3 q = physics::closestPointOnTriangle(position, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
        float d = (q - position).sqrMagnitude();
        if (d < bestD) bestD = d, best = q;
    }
    return best;
}

// --- Shapes ----------------------------------------------------------------------------------

LocalShape BoxCollider::localShape() const {
    LocalShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

LocalShape SphereCollider::localShape() const {
    LocalShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

LocalShape CapsuleCollider::localShape() const {
    LocalShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

LocalShape MeshCollider::localShape() const {
    LocalShape s;
    // Only the kind is set, so callers must branch on Mesh before using the shape's dimensions.
    s.kind = ShapeKind::Mesh;
    return s;
}

void MeshCollider::localTriangles(std::vector<Vector3>& outVertices, std::vector<int>& outIndices) const {
    std::string where = "MeshCollider on " + gameObject()->path();
    // Own vertices take precedence; the name in `mesh` is looked up only when there are none.
    if (vertices.empty()) {
        if (!physics::primitiveMesh(mesh, outVertices, outIndices))
            physics::PhysicsWorld::current().warnOnce(
                where + ": unknown mesh '" + mesh +
                "' (Cube, Sphere, Capsule, Cylinder, Plane, Quad, or vertices and triangles)");
        return;
    }
    // With 7 indices the loop below takes those at 0 to 2 and 3 to 5 and leaves the last one.
    if (triangles.size() % 3 != 0)
        physics::PhysicsWorld::current().warnOnce(where + ": triangles holds " + std::to_string(triangles.size()) +
                                                  " indices, not a multiple of 3; the last ones are ignored");
    int n = static_cast<int>(vertices.size());
    // The output may already hold other vertices, so indices are shifted past them: with 4 there,
    // index 2 becomes 6. Every vertex is copied, even those of skipped triangles, so no further
    // renumbering is needed.
    int base = static_cast<int>(outVertices.size());
    outVertices.insert(outVertices.end(), vertices.begin(), vertices.end());
    size_t skipped = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // The range tests must stay ahead of isFinite(), which reads vertices at these indices.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n || !vertices[a].isFinite() ||
            !vertices[b].isFinite() || !vertices[c].isFinite()) {
            ++skipped;
            continue;
        }
        outIndices.insert(outIndices.end(), {base + a, base + b, base + c});
    }
    if (skipped)
        physics::PhysicsWorld::current().warnOnce(
            where + ": " + std::to_string(skipped) +
            " triangles with indices out of range or vertices not finite are ignored");
}

void MeshCollider::appendWorldTriangles(std::vector<Vector3>& outVertices, std::vector<int>& outIndices) const {
    // Only the vertices added by this call are transformed; those before `first` belong to the
    // caller and must not be moved.
    size_t first = outVertices.size();
    localTriangles(outVertices, outIndices);
    physics::Pose pose = physics::poseOf(transform());
    // Scale, then rotation, then position: local (1, 0, 0) with scale 2, no rotation and position
    // (5, 0, 0) lands at (7, 0, 0).
    for (size_t i = first; i < outVertices.size(); ++i)
        outVertices[i] = pose.position + pose.rotation * Vector3::Scale(pose.scale, outVertices[i]);
}

void MeshCollider::Refresh() {
    // Hands a registered collider to its world's attach() again. bounds() and ClosestPoint() read
    // the mesh fields on each call and see edits without this.
    if (state()->index != SIZE_MAX && state()->world) state()->world->attach(*state());
}

}  // namespace horde
