// The physics platform: colliders, rigid bodies, ray casts and overlaps, trigger and collision
// contacts, a character controller and wheel colliders, over Bullet. See docs/physics.md for the
// step order, which pairs of colliders produce contact events, and how queries treat triggers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace horde {

class Rigidbody;
struct RaycastHit;
namespace physics {
struct ColliderState;
struct BodyState;
class PhysicsWorld;
}  // namespace physics

/// How AddForce acts: Force (newtons, over the next step), Acceleration (m/s², over the next step,
/// mass ignored), Impulse (N·s, at once), VelocityChange (m/s, at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
/// Discrete: overlaps are found at step ends only. The continuous modes sweep fast bodies so that
/// they do not pass through thin colliders (all three use the same swept test here).
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
/// Whether a query reports trigger colliders: UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& o) const;
};

namespace physics {
enum class ShapeKind { None, Box, Sphere, Capsule, Mesh };
/// A collider's shape in its object's space, before the object's scale.
struct LocalShape {
    ShapeKind kind = ShapeKind::None;
    Vector3 center;
    Vector3 size;       // box
    float radius = 0;   // sphere, capsule
    float height = 0;   // capsule, end to end
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
};
}  // namespace physics

/// Base of every collider. Its object's layer decides which queries see it; `isTrigger` makes it
/// a volume that reports trigger events instead of pushing back. Disabled colliders (or colliders
/// of inactive objects) take part in nothing.
class Collider : public Component {
    HORDE_COMPONENT(Collider)
public:
    bool isTrigger = false;
    /// Where the kinds' shape fields lie (after the base), for passes that ask for them ahead.
    static constexpr Span kFieldsSpan{64, 64};

    Collider();
    ~Collider() override;
    /// The enabled Rigidbody on this object or the nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    /// The world-space box around the shape.
    Bounds bounds() const;
    /// True when no non-kinematic Rigidbody moves it and it is not a trigger (navigation bakes
    /// these).
    bool isStatic() const;
    /// The shape as world-space triangles appended to `vertices`/`indices` (indices refer to the
    /// whole `vertices` array). Curved shapes are tessellated coarsely. Works on any collider, in
    /// the world or not.
    virtual void appendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;
    /// The closest point on (or in) the collider to `position`, in world space.
    Vector3 ClosestPoint(Vector3 position) const;
    /// This collider alone against a ray, on its object's pose now, whether or not it takes part
    /// in the world (disabled, or not synced yet): for a character's finer shapes, tested only
    /// once its broad shape is hit. Boxes, spheres and capsules; a mesh never hits.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    /// Whether Physics::OverlapSphere with these arguments would report this collider: the same
    /// test, for asking about a known collider without sweeping the scene.
    bool OverlapsSphere(Vector3 center, float radius, LayerMask mask = LayerMask::all(),
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;

    /// The shape as this collider's fields give it (sizes checked: see docs/physics.md).
    virtual physics::LocalShape localShape() const = 0;
    /// The physics world's record of this collider, made when first asked for (a collider that
    /// never takes part — a disabled body part — costs no record).
    physics::ColliderState* state() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics::PhysicsWorld;
    mutable std::unique_ptr<physics::ColliderState> state_;
};

class BoxCollider : public Collider {
    HORDE_COMPONENT(BoxCollider)
public:
    Vector3 center;
    Vector3 size = Vector3::one();
    physics::LocalShape localShape() const override;
};

class SphereCollider : public Collider {
    HORDE_COMPONENT(SphereCollider)
public:
    Vector3 center;
    float radius = 0.5f;
    physics::LocalShape localShape() const override;
};

/// A capsule along its `direction` axis (0 x, 1 y, 2 z); `height` is end to end, so a height
/// below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
    HORDE_COMPONENT(CapsuleCollider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    physics::LocalShape localShape() const override;
};

/// A static triangle mesh: `vertices` and `triangles` (three indices each) when given, else the
/// primitive named by `mesh` ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", of the
/// usual unit sizes). The mesh is read when the collider is enabled (or on Refresh()). Rays hit
/// its triangles from the front only. On a moving (non-kinematic) Rigidbody it follows the body
/// without pushing it.
class MeshCollider : public Collider {
    HORDE_COMPONENT(MeshCollider)
public:
    std::string mesh = "Cube";
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    physics::LocalShape localShape() const override;
    void appendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    /// Re-reads `mesh`, `vertices` and `triangles`.
    void Refresh();
    /// The triangles in the object's space (before scale), validated.
    void localTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;
};

enum CollisionFlags : int {
    CollisionFlagsNone = 0,
    CollisionFlagsSides = 1,
    CollisionFlagsAbove = 2,
    CollisionFlagsBelow = 4
};

/// A capsule moved by Move() rather than by forces: it slides along walls, climbs steps up to
/// `stepOffset` and slopes up to `slopeLimit` degrees, and stays out of other colliders. It meets
/// triggers like a kinematic rigid body (both sides get trigger events) and pushes back on
/// rigid bodies like a kinematic collider.
class CharacterController : public Collider {
    HORDE_COMPONENT(CharacterController)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;   // metres
    float skinWidth = 0.02f;   // gap kept from other colliders, metres
    float minMoveDistance = 0.0f;

    /// Moves by `motion` (world metres) with collisions; returns which sides were touched.
    CollisionFlags Move(Vector3 motion);
    /// Moves at `speed` (m/s, horizontal) for this frame, with gravity; true when grounded.
    bool SimpleMove(Vector3 speed);
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    /// Displacement of the last Move divided by that frame's time.
    Vector3 velocity() const { return velocity_; }
    physics::LocalShape localShape() const override;
    void dumpExtra(Value& out) const override;

private:
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlagsNone;
    Vector3 velocity_;
    float fallSpeed_ = 0;  // SimpleMove's gravity state
};

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0;  // suspension force, newtons
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

/// A ray-cast wheel for vehicles: sits on an object under a non-kinematic Rigidbody and pushes
/// that body with its suspension, motor, brake and tyre friction each physics step. The wheel's
/// up is its object's up; its forward is the object's forward turned by `steerAngle` about up.
/// It is no obstacle itself: queries and contacts do not see it.
class WheelCollider : public Collider {
    HORDE_COMPONENT(WheelCollider)
public:
    Vector3 center;
    float radius = 0.5f;
    float mass = 20.0f;                     // kg, for spinning up in the air
    float suspensionDistance = 0.3f;        // metres of travel
    float suspensionSpring = 35000.0f;      // N/m
    float suspensionDamper = 4500.0f;       // N·s/m
    float suspensionTargetPosition = 0.5f;  // rest point along the travel, 0 (top) .. 1 (bottom)
    float forwardFriction = 1.0f;           // grip factor along the wheel
    float sidewaysFriction = 1.0f;          // grip factor across the wheel
    float motorTorque = 0;                  // N·m, negative drives backwards
    float brakeTorque = 0;                  // N·m, >= 0
    float steerAngle = 0;                   // degrees about the wheel's up

    bool isGrounded() const { return grounded_; }
    /// Revolutions per minute, signed.
    float rpm() const { return rpm_; }
    bool GetGroundHit(WheelHit& hit) const;
    /// The wheel centre and rotation (steer and spin) for drawing.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    physics::LocalShape localShape() const override;
    void appendWorldTriangles(std::vector<Vector3>&, std::vector<int>&) const override {}
    void dumpExtra(Value& out) const override;

private:
    friend class physics::PhysicsWorld;
    void simulate(float dt);
    bool grounded_ = false;
    float rpm_ = 0;
    float spinAngle_ = 0;    // degrees
    float compression_ = 0;  // metres of the travel used
    WheelHit hit_;
};

/// Puts its object (and the colliders on it and on descendants without a Rigidbody of their own)
/// under simulation. Kinematic bodies are moved by game code; dynamic ones by forces and contacts,
/// their object's pose written after each step. The centre of mass is the object's origin.
class Rigidbody : public Component {
    HORDE_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;          // kg
    float drag = 0.0f;          // per second, linear
    float angularDrag = 0.05f;  // per second
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    Rigidbody();
    ~Rigidbody() override;
    /// m/s. For kinematic bodies, the object's displacement over the last step.
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    /// Radians per second (world axes).
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);
    Vector3 position() const { return transform().position(); }
    Quaternion rotation() const { return transform().rotation(); }
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// Moves the body to a world pose (kinematic bodies sweep there in the next step).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    bool IsSleeping() const;
    void WakeUp();
    /// The physics world's record of this body, made when first asked for.
    physics::BodyState* state() const;

    void OnEnable() override;
    void OnDisable() override;
    void dumpExtra(Value& out) const override;

private:
    friend class physics::PhysicsWorld;
    mutable std::unique_ptr<physics::BodyState> state_;
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;                     // world, pointing from the other collider towards this one
    float separation = 0;               // negative when penetrating
    Collider* thisCollider = nullptr;   // valid during the callback
    Collider* otherCollider = nullptr;  // valid during the callback
};

/// What OnCollisionEnter/Stay/Exit receive: the other side of the contact.
struct Collision {
    /// The other body's velocity minus this one's, as they met (before the contact pushed back).
    Vector3 relativeVelocity;
    Ref<Rigidbody> rigidbody;            // the other side's body, if any
    Ref<Collider> collider;              // the other side's collider
    std::vector<ContactPoint> contacts;  // empty for Exit
    GameObject* gameObject() const;      // the other collider's object
    Transform* transform() const;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    // Where the query keeps what it met: only a hint for Physics::PrefetchHit, never read through.
    const void* record = nullptr;
    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

/// Scene queries against the current world. Rays ignore colliders that contain their origin and
/// mesh triangles seen from behind. Results come from the last step or SyncTransforms(): after
/// moving objects by hand, call SyncTransforms() before querying.
namespace Physics {
/// Rays longer than this are cut to it (for "no distance limit").
inline constexpr float kMaxRayDistance = 100000.0f;
/// The first collider along the ray within maxDistance; fills `hit`.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity, LayerMask mask = LayerMask::all(),
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             LayerMask mask = LayerMask::all(), QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity, LayerMask mask = LayerMask::all(),
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
/// Any collider between two points.
bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask = LayerMask::all(),
              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
/// Every collider along the ray, nearest first (one hit per collider).
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                   LayerMask mask = LayerMask::all(),
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
/// Every collider touching or inside the sphere, ordered by instance id.
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = LayerMask::all(),
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
/// The same into `results` (cleared first); returns the count.
int OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                          LayerMask mask = LayerMask::all(),
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(Vector3 center, float radius, LayerMask mask = LayerMask::all(),
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
/// Brings the physics world up to date with objects moved since the last step.
void SyncTransforms();
/// A hint, changing nothing: asks for the memory a ray from `origin` reads in the crowd cell it
/// starts in, so that a cast a little later finds it at hand (a zombie hints at its sight ray
/// before the rest of its update).
void PrefetchRay(Vector3 origin);
/// A hint, changing nothing: asks for what a query reads of the shape a hit met (a crowd moves
/// little in a frame, so a zombie's rays mostly meet what they met the frame before).
void PrefetchHit(const void* record);
Vector3 gravity();
void setGravity(Vector3 g);
/// Whether queries see triggers when they pass UseGlobal (default true).
bool queriesHitTriggers();
void setQueriesHitTriggers(bool hit);
}  // namespace Physics

}  // namespace horde

HORDE_ENUM(horde::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");
HORDE_ENUM(horde::CollisionDetectionMode, "Discrete", "Continuous", "ContinuousDynamic", "ContinuousSpeculative");
HORDE_ENUM(horde::QueryTriggerInteraction, "UseGlobal", "Ignore", "Collide");
