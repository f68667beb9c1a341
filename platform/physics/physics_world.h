// The physics system of one world: the Bullet world, the registered colliders and bodies, the
// fixed step, transform syncing, queries and contact events. Internal to the physics platform.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/object_pool.h"
#include "platform/physics.h"
#include "platform/physics/query_index.h"
#include "platform/physics/shapes.h"

namespace horde::physics {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(Vector3 p, Quaternion q) { return btTransform(toBt(q), toBt(p)); }
inline Vector3 fromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}
struct ObjectLink;
inline ObjectLink* linkOf(const btCollisionObject* o) { return static_cast<ObjectLink*>(o->getUserPointer()); }

/// Which kind of Bullet object a collider is; decides which pairs meet (see docs/physics.md).
enum Category : int {
    kStatic = 1,         // no rigid body, not a trigger
    kStaticTrigger = 2,  // trigger without a rigid body
    kKinematic = 4,      // under a kinematic body (or a mesh following a dynamic one)
    kBodyTrigger = 8,    // trigger under any rigid body
    kDynamic = 16,       // a non-kinematic body's compound
    kCharacter = 32,     // a character controller's capsule
};
int pairMask(int category);
/// Whether a collider of this category meets static shapes and triggers without being a body.
inline bool meets(int category) { return category == kBodyTrigger || category == kCharacter || category == kKinematic; }

/// What a Bullet object stands for (its user pointer).
struct ObjectLink {
    std::vector<Collider*> colliders;  // one; or a dynamic body's members in compound-child order
    Rigidbody* rigidbody = nullptr;    // the attached body, if any
    int category = 0;
    btVector3 contactVelocity{0, 0, 0};  // linear velocity as the last step's contacts were solved
};

struct ColliderState {
    // Beside their colliders in the object pools (each starting on a cache line): a sync walks
    // a crowd's states every frame.
    static void* operator new(size_t size) { return object_pool::allocate(size); }
    static void operator delete(void* p, size_t size) { object_pool::release(p, size); }

    // What a sync of a moved collider reads and writes comes first, within kSyncBytes (three
    // cache lines), which the sync asks for ahead: a write to a line not at hand holds up every
    // later one. The third line, where the sync writes where the placed shape stands, also holds
    // what moving Bullet's copy reads and writes (kMoveBytes from moveLines()).
    static constexpr size_t kSyncBytes = 192;
    static constexpr size_t kMoveBytes = 56;
    Collider* owner = nullptr;
    GameObject* host = nullptr;     // the collider's object (a component never changes it)
    uint32_t queryId = UINT32_MAX;  // place in the query index
    int16_t category = 0;           // 0: not in the Bullet world
    uint8_t layer = 0;              // the object's layer as the query index has it
    // Which fields give the shape: a plain box, sphere or capsule collider's are read without
    // its virtual table (the line before them); anything else through localShape().
    enum class Fields : uint8_t { Virtual, Box, Sphere, Capsule } fields = Fields::Virtual;
    bool trigger = false;
    bool character = false;               // a CharacterController: its capsule stays upright
    bool wheel = false;                   // a WheelCollider: no object of its own
    bool bulletBehind = false;            // moved, but Bullet's copy waits for the next step
    bool roaming = false;                 // a static shape that moves: in Bullet's world only near what meets it
    bool away = false;                    // roaming, and out of Bullet's world for now
    bool sane = false;                    // the fields gave the shape as applied: `raw` equals `shape`
    bool offsetKept = false;              // filed at the pose applied, its offset kept (PhysicsWorld::offsets_)
    BodyState* member = nullptr;          // set when part of a dynamic body's compound
    std::unique_ptr<btRigidBody> object;  // own object (static, kinematic, trigger, character)
    LocalShape shape;                     // as applied (sanitized)
    Pose pose;                            // as applied
    // Where the placed shape stands, as of the last sync (the whole shape is in the query
    // index, and placed() makes it again), and where Bullet's copy stands (its world transform
    // is made from these), kept while it is away too, so that it comes in where it would have
    // stood. Bullet's copy follows at the next step, or at once outside a sync.
    Vector3 placedCenter;
    Quaternion placedRotation;
    Vector3 bulletCenter;
    Quaternion bulletRotation;
    const void* moveLines() const { return &placedCenter; }

    /// The shape in the world at the pose applied (for the exact query tests).
    WorldShape placed() const { return placedAt(pose); }
    /// The shape placed at `at` (inline: a sync hands it on in registers).
    [[gnu::always_inline]] WorldShape placedAt(const Pose& at) const { return placedAt(at, shapeOffset(shape, at)); }
    /// The same, with the offset given (shapeOffset(shape, at)).
    [[gnu::always_inline]] WorldShape placedAt(const Pose& at, Vector3 offset) const {
        WorldShape w = placeShape(shape, at, offset);
        if (character) {
            w.rotation = Quaternion::identity();
            w.axis = Vector3::up();
        }
        return w;
    }
    /// Applies `at` as the pose: where the placed shape stands follows; returns the shape.
    [[gnu::always_inline]] WorldShape applyPose(const Pose& at) { return applyPose(at, shapeOffset(shape, at)); }
    [[gnu::always_inline]] WorldShape applyPose(const Pose& at, Vector3 offset) {
        pose = at;
        offsetKept = false;
        const WorldShape w = placedAt(at, offset);
        placedCenter = w.center;
        placedRotation = w.rotation;
        return w;
    }
    /// Bullet's copy follows the placed shape.
    void followPlaced() {
        bulletCenter = placedCenter;
        bulletRotation = placedRotation;
    }
    btTransform bulletPose() const { return toBt(bulletCenter, bulletRotation); }

    LocalShape raw;  // as the fields gave it, to notice changes; read only when not `sane`
    PhysicsWorld* world = nullptr;
    size_t index = SIZE_MAX;  // place in the world's list
    Rigidbody* attached = nullptr;
    uint32_t nearStamp = 0;  // the last placement of roaming shapes that found it near
    std::unique_ptr<btCollisionShape> btShape;
    std::vector<btScalar> meshVertices;  // scaled, for the mesh shape
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    ObjectLink link;

    ~ColliderState() { object.reset(); }  // before the shape and mesh it uses
};

struct BodyState {
    Rigidbody* owner = nullptr;
    PhysicsWorld* world = nullptr;
    size_t index = SIZE_MAX;
    std::vector<ColliderState*> members;    // in the compound, in child order
    std::vector<ColliderState*> followers;  // own objects that follow a dynamic body
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // shape of a body without colliders
    std::unique_ptr<btRigidBody> body;           // dynamic bodies only
    ObjectLink link;
    bool dynamic = false;
    bool dirty = true;  // members or their shapes changed: rebuild the compound
    // Fields as applied.
    float mass = 1, drag = 0, angularDrag = 0;
    bool useGravity = true, freezeRotation = false;
    CollisionDetectionMode mode = CollisionDetectionMode::Discrete;
    Pose written;  // pose written to the object after the last step
    Vector3 lastPosition;
    bool hasLastPosition = false;
    Vector3 kinematicVelocity;
    Vector3 pendingVelocity, pendingAngularVelocity;  // kept while the body is out of the world
};

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    /// After navigation and animation, so postUpdate syncs what they moved.
    int order() const override { return 100; }
    void fixedStep(float dt) override;
    /// After agents and animators moved things: the queries of the next frame see them.
    void postUpdate() override { syncTransforms(false, true); }
    /// Objects moved by hand: queries and contacts see them where they now stand.
    void objectsMoved() override { syncTransforms(true); }
    void sceneLoading(Scene&) override { unloading_ = false; }
    void sceneUnloading(Scene&) override;
    void dump(Value& out) const override;

    /// The physics system of the running world (never null inside a world).
    static PhysicsWorld& current() {
        World& w = World::current();
        return last_.world == &w && last_.physics ? *last_.physics : lookUp(w);
    }

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    /// Brings colliders and bodies up to date with their objects for queries; `bullet`: Bullet's
    /// copies of moved static colliders too (otherwise they follow at the next step, where
    /// contacts need them); `onlyTouched`: colliders whose objects and their parents were not
    /// touched since their last sync (ObjectTable::touch) are passed over unread.
    void syncTransforms(bool bullet = true, bool onlyTouched = false);

    // Queries (queries.cpp).
    /// `ignoreBody`: colliders of this rigid body are not hit (a vehicle's own wheels).
    bool raycast(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                 RaycastHit* hit, const Rigidbody* ignoreBody = nullptr);
    void raycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                    std::vector<RaycastHit>& out);
    void overlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q,
                       std::vector<Collider*>& out, bool firstOnly = false);
    void prefetchRay(Vector3 origin) const { index_.prefetchRay(origin); }
    /// A collider's shape as the query index has it (its state's placed()); it must be filed.
    const WorldShape& indexedShape(const ColliderState& s) const { return index_.shapeOf(s.queryId); }
    /// Whether triggers count for a query.
    bool hitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }

    // Character controllers (character_controller.cpp).
    btCollisionWorld* collisionWorld() { return dynamics_.get(); }

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 g);
    bool queriesHitTriggers = true;
    float lastStep() const { return lastStep_; }

    /// Logs a warning the first time this text comes up in this world.
    void warnOnce(const std::string& text);
    /// Moves a collider's own Bullet object to its current pose and shape; false when it could
    /// not (a pose that is not finite, a shape Bullet did not take): it is to be tried again.
    bool syncCollider(ColliderState& s, bool force = false) { return syncAt(s, s.index, force); }
    /// The collider's shape at `pose`, as queries and Bullet see it.
    /// Places a registered collider again from scratch (its body, category and shape).
    void attach(ColliderState& s);
    /// Puts every roaming shape within the box into Bullet's world (a character about to sweep).
    void bringNear(Vector3 lo, Vector3 hi);

private:
    friend class ::horde::CharacterController;
    friend class ::horde::WheelCollider;
    void ensureWorld();
    void detach(ColliderState& s);
    void reattachTree(GameObject& root);
    Rigidbody* findBody(const Collider& c) const;
    bool buildShape(ColliderState& s);
    void addOwnObject(ColliderState& s, int category);
    void removeOwnObject(ColliderState& s);
    void applyBodyFields(BodyState& b);
    void rebuildBody(BodyState& b);
    void writeBack(BodyState& b);
    void applyKinematicVelocity(BodyState& b, float dt);
    void dispatchContacts();
    void keepTreesBalanced();
    /// Files the collider's shape, `placed` (as placed() gives it), in the query index.
    void index(ColliderState& s, const WorldShape& placed);
    void index(ColliderState& s) { index(s, s.placed()); }
    void moveObject(ColliderState& s);
    /// syncCollider of the collider at `at` in colliders_.
    bool syncAt(ColliderState& s, size_t at, bool force);
    /// index(s, placed) for a shape that only moved, its centre now at `center`.
    void indexMoved(ColliderState& s, Vector3 center);
    /// The rest of a sync of a moved collider, its placed shape standing where s.placedCenter and
    /// s.placedRotation say (as applyPose left them); file() files it in the query index.
    template <class File>
    bool filePlaced(ColliderState& s, File file);
    void catchUpBullet();
    void unindex(ColliderState& s);
    // Roaming static shapes (roaming.cpp).
    void roam(ColliderState& s);
    void placeRoaming(float dt);
    void nearBox(Vector3 lo, Vector3 hi);
    void bringIn(ColliderState& s);
    void sendAway(ColliderState& s);
    void forgetRoaming(ColliderState& s);
    /// A collider leaves the world: the colliders it touched get their exit events now.
    void endContactsOf(Collider& c);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    // The last world asked for and its physics system: queries ask for it every call.
    struct LastWorld {
        const World* world;
        PhysicsWorld* physics;
    };
    static inline LastWorld last_{nullptr, nullptr};
    static PhysicsWorld& lookUp(World& w);

    QueryIndex index_;
    std::vector<ColliderState*> bulletBehind_;
    std::vector<ColliderState*> roamingIn_;  // roaming shapes in Bullet's world
    std::vector<ColliderState*> meeters_;    // see meets()
    uint32_t nearStamp_ = 0;
    bool deferBullet_ = false;
    std::vector<ColliderState*> colliders_;
    // Beside colliders_: the objects each collider's pose hangs on, as change-stamp slots, so
    // that a sync passes over untouched colliders without reading them.
    struct Watch {
        static constexpr int kChain = 5;
        uint32_t chain[kChain] = {};
        uint32_t depth = 0;      // 0: sync it every time (new, failed, or hung on a longer chain)
        uint32_t synced = 0;     // ObjectTable::tick() of its last sync
        uint64_t hierarchy = 0;  // GameObject::hierarchyEpoch() when the chain was read
        // What a sync of it reads first (its collider, object and parent), for asking ahead;
        // only ever prefetched, never read through, so a stale one costs nothing.
        const void* reads[3] = {};
        bool untouchedSince() const;
        void prefetch(const ColliderState* state) const;
    };
    std::vector<Watch> watches_;
    // Beside colliders_ too: where each shape's centre sat off its object's position when it was
    // last filed (shapeOffset; kept when its state's offsetKept says so). While an object only
    // moves, neither turning nor scaling, the sync moves the filed shape by it.
    std::vector<Vector3> offsets_;
    void watch(size_t index, bool synced, uint32_t tick);
    void rewatch(size_t index, bool synced, uint32_t tick);  // watch() when the chain may have changed
    // When every collider has a chain and no watched slot was touched since the last pass, a
    // pass over touched colliders has nothing to do and reads none of them.
    bool allWatched_ = false;
    uint32_t lastPassTick_ = 0;
    std::vector<BodyState*> bodies_;
    std::vector<WheelCollider*> wheels_;
    Vector3 gravity_{0, -9.81f, 0};
    float lastStep_ = 0.02f;
    std::unordered_set<std::string> warned_;

    // Contacts of the last step, by collider pair (lower instance id first).
    struct PairKey {
        uint32_t a, b;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    std::map<PairKey, PairState> pairs_;
    bool unloading_ = false;
    int insertsSinceBalance_ = 0;
    int syncsSinceDepthCheck_ = 0;
};

}  // namespace horde::physics
