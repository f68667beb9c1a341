#include "platform/physics/physics_world.h"

#include "platform/engine/prefetch.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace horde::physics {

HORDE_SYSTEM(PhysicsWorld);

int pairMask(int category) {
    constexpr int kEverything = kStatic | kStaticTrigger | kKinematic | kBodyTrigger | kDynamic | kCharacter;
    switch (category) {
    case kStatic: return kDynamic | kBodyTrigger;
    case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger | kCharacter;
    case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger;
    case kBodyTrigger:
    case kDynamic: return kEverything;
    case kCharacter: return kStaticTrigger | kBodyTrigger | kDynamic;
    default: return 0;
    }
}

namespace {

// Records every moving body's velocity just before contacts are solved, so that contact events
// report the speeds at which bodies met rather than after the contact stopped them.
class RecordingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void solveConstraints(btContactSolverInfo& info) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (ObjectLink* l = linkOf(b)) l->contactVelocity = b->getLinearVelocity();
        }
        btDiscreteDynamicsWorld::solveConstraints(info);
    }
};

// Pairs meet when their categories allow it, and never within one rigid body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const ObjectLink* a = linkOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectLink* b = linkOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !(a && b && a->rigidbody && a->rigidbody == b->rigidbody);
    }
};

[[gnu::always_inline]] inline bool sameShape(const LocalShape& a, const LocalShape& b) {
    return a.kind == b.kind && a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
           a.size.x == b.size.x && a.size.y == b.size.y && a.size.z == b.size.z && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction;
}

// Whether the collider's shape fields still give `ref`, its shape as last read (sameShape of
// the two). A plain kind's fields are read without a virtual call, and only those it has: its
// localShape() sets the others to constants, and `ref` came from the same kind (a collider's
// type never changes) through sanitize(), which leaves them alone, so they always agree.
[[gnu::always_inline]] inline bool sameShapeFields(const Collider& c, ColliderState::Fields fields,
                                                   const LocalShape& ref) {
    auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    switch (fields) {
    case ColliderState::Fields::Box: {
        const auto& b = static_cast<const BoxCollider&>(c);
        return same(b.center, ref.center) && same(b.size, ref.size);
    }
    case ColliderState::Fields::Sphere: {
        const auto& b = static_cast<const SphereCollider&>(c);
        return same(b.center, ref.center) && b.radius == ref.radius;
    }
    case ColliderState::Fields::Capsule: {
        const auto& b = static_cast<const CapsuleCollider&>(c);
        return same(b.center, ref.center) && b.radius == ref.radius && b.height == ref.height &&
               b.direction == ref.direction;
    }
    default: return sameShape(c.localShape(), ref);
    }
}

[[gnu::always_inline]] inline bool finitePose(const Pose& p) {
    return p.position.isFinite() && p.scale.isFinite() && std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
           std::isfinite(p.rotation.z) && std::isfinite(p.rotation.w);
}

// Drag (per second) as Bullet's damping fraction.
btScalar dampingOf(float drag) { return static_cast<btScalar>(1.0 - std::exp(-static_cast<double>(drag))); }

template <class T>
void swapRemove(std::vector<T*>& list, T* item, size_t& index) {
    if (index >= list.size() || list[index] != item) return;
    list[index] = list.back();
    list[index]->index = index;
    list.pop_back();
    index = SIZE_MAX;
}

}  // namespace

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
    if (last_.physics == this) last_ = {nullptr, nullptr};
    // Components normally leave before the system goes; let any that remain forget it.
    for (ColliderState* s : colliders_) {
        removeOwnObject(*s);
        s->index = SIZE_MAX;
        s->queryId = UINT32_MAX;
        s->member = nullptr;
        s->attached = nullptr;
        s->world = nullptr;
    }
    for (BodyState* b : bodies_) {
        if (b->body) dynamics_->removeRigidBody(b->body.get());
        b->body.reset();
        b->members.clear();
        b->followers.clear();
        b->index = SIZE_MAX;
        b->world = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::lookUp(World& w) {
    last_ = {&w, w.system<PhysicsWorld>()};
    return *last_.physics;
}

void PhysicsWorld::ensureWorld() {
    if (dynamics_) return;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<RecordingWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    dynamics_->setGravity(toBt(gravity_));
    // Static and kinematic objects are moved by syncTransforms, which updates their boxes itself.
    dynamics_->setForceUpdateAllAabbs(false);
    // Look ahead along each object's motion, so that objects moved a little every frame (agents)
    // stay inside their tree boxes for several frames instead of being re-filed every frame.
    broadphase_->m_prediction = 0.5f;
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
}

void PhysicsWorld::setGravity(Vector3 g) {
    if (!g.isFinite()) {
        warnOnce("Physics gravity must be finite; kept the previous value");
        return;
    }
    gravity_ = g;
    if (!dynamics_) return;
    dynamics_->setGravity(toBt(g));
    for (BodyState* b : bodies_)
        if (b->body && b->useGravity) {
            b->body->setGravity(toBt(g));
            b->body->activate();
        }
}

void PhysicsWorld::warnOnce(const std::string& text) {
    if (warned_.insert(text).second) Log::Warning(text);
}

// --- Colliders -------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    ColliderState& s = *c.state();
    if (s.index != SIZE_MAX) return;
    ensureWorld();
    s.owner = &c;
    s.host = c.gameObject();
    const std::type_info& type = typeid(c);
    s.fields = type == typeid(BoxCollider)       ? ColliderState::Fields::Box
               : type == typeid(SphereCollider)  ? ColliderState::Fields::Sphere
               : type == typeid(CapsuleCollider) ? ColliderState::Fields::Capsule
                                                 : ColliderState::Fields::Virtual;
    s.world = this;
    s.index = colliders_.size();
    colliders_.push_back(&s);
    watches_.emplace_back();
    offsets_.emplace_back();
    allWatched_ = false;
    s.character = dynamic_cast<CharacterController*>(&c) != nullptr;
    auto* wheel = dynamic_cast<WheelCollider*>(&c);
    s.wheel = wheel != nullptr;
    if (wheel) wheels_.push_back(wheel);
    attach(s);
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderState& s = *c.state();
    if (s.index == SIZE_MAX) return;
    detach(s);
    if (s.index < watches_.size()) {
        watches_[s.index] = watches_.back();
        watches_.pop_back();
        offsets_[s.index] = offsets_.back();
        offsets_.pop_back();
    }
    swapRemove(colliders_, &s, s.index);
    if (auto* w = dynamic_cast<WheelCollider*>(&c))
        wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
    endContactsOf(c);
}

Rigidbody* PhysicsWorld::findBody(const Collider& c) const {
    if (dynamic_cast<const CharacterController*>(&c)) return nullptr;  // a controller is its own body
    for (const GameObject* o = c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state_ && rb->state_->index != SIZE_MAX)
                return rb;
    return nullptr;
}

void PhysicsWorld::attach(ColliderState& s) {
    detach(s);
    Collider& c = *s.owner;
    s.attached = findBody(c);
    BodyState* body = s.attached ? s.attached->state() : nullptr;
    bool character = s.character;
    if (s.wheel) {
        s.pose = poseOf(c.transform());
        return;  // wheels cast rays; they are no object of their own
    }
    s.trigger = c.isTrigger && !character;
    if (!buildShape(s)) return;
    int category;
    if (character) {
        category = kCharacter;
    } else if (s.trigger) {
        category = body ? kBodyTrigger : kStaticTrigger;
    } else if (!body) {
        category = kStatic;
    } else if (body->dynamic && s.shape.kind != ShapeKind::Mesh) {
        s.member = body;
        body->members.push_back(&s);
        rebuildBody(*body);
        index(s);
        return;
    } else {
        category = kKinematic;
        if (body->dynamic)
            warnOnce("MeshCollider on " + c.gameObject()->path() +
                     " moves with its non-kinematic Rigidbody but does not push: use box, sphere or capsule colliders "
                     "on moving bodies");
    }
    if (body && body->dynamic) body->followers.push_back(&s);
    addOwnObject(s, category);
    index(s);
}

namespace {
// A millimetre of slack keeps rays that graze a face consistent with the exact test.
[[gnu::always_inline]] inline void addSlack(Vector3& lo, Vector3& hi) {
    const Vector3 slack(0.001f, 0.001f, 0.001f);
    lo -= slack;
    hi += slack;
}
}  // namespace

[[gnu::always_inline]] inline void PhysicsWorld::index(ColliderState& s, const WorldShape& placed) {
    Vector3 lo, hi;
    if (s.shape.kind == ShapeKind::Mesh) {
        btVector3 a, b;
        s.btShape->getAabb(s.object->getWorldTransform(), a, b);
        lo = fromBt(a);
        hi = fromBt(b);
    } else {
        Bounds box = boundsOf(placed);
        lo = box.min();
        hi = box.max();
    }
    addSlack(lo, hi);
    s.layer = static_cast<uint8_t>(s.host->layer());
    if (s.queryId == UINT32_MAX) s.queryId = index_.add(s.owner, placed, lo, hi, s.trigger, s.layer);
    else index_.update(s.queryId, placed, lo, hi, s.trigger, s.layer);
}

[[gnu::always_inline]] inline void PhysicsWorld::indexMoved(ColliderState& s, Vector3 center) {
    // A box, sphere or capsule's extents hang on its turn and size alone: those of the shape filed.
    const Vector3 extents = boundsOf(index_.shapeOf(s.queryId)).extents;
    Vector3 lo = center - extents, hi = center + extents;
    addSlack(lo, hi);
    s.layer = static_cast<uint8_t>(s.host->layer());
    index_.moveTo(s.queryId, center, lo, hi, s.trigger, s.layer);
}

void PhysicsWorld::unindex(ColliderState& s) {
    if (s.queryId == UINT32_MAX) return;
    index_.remove(s.queryId);
    s.queryId = UINT32_MAX;
}

void PhysicsWorld::detach(ColliderState& s) {
    if (BodyState* b = s.member) {
        s.member = nullptr;
        b->members.erase(std::remove(b->members.begin(), b->members.end(), &s), b->members.end());
        rebuildBody(*b);
    }
    if (s.attached && s.attached->state_) {
        auto& f = s.attached->state_->followers;
        f.erase(std::remove(f.begin(), f.end(), &s), f.end());
    }
    removeOwnObject(s);
    unindex(s);
    s.attached = nullptr;
}

void PhysicsWorld::reattachTree(GameObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true))
        if (c->state_ && c->state_->index != SIZE_MAX) attach(*c->state_);
}

bool PhysicsWorld::buildShape(ColliderState& s) {
    Collider& c = *s.owner;
    LocalShape shape = c.localShape();
    s.raw = shape;
    std::string problem = sanitize(shape);
    if (!problem.empty()) warnOnce(c.typeInfo().name + " on " + c.gameObject()->path() + ": " + problem);
    Pose pose = poseOf(c.transform());
    if (!finitePose(pose)) {
        warnOnce(c.typeInfo().name + " on " + c.gameObject()->path() +
                 " has a pose that is not finite; placed at the origin");
        pose = Pose{};
    }
    s.shape = shape;
    s.sane = sameShape(s.raw, shape);
    const WorldShape placed = s.applyPose(pose);
    s.btShape.reset();
    s.meshArray.reset();
    switch (shape.kind) {
    case ShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(placed.halfExtents));
        // Bullet's margin lies inside the box: keep it smaller than thin boxes.
        float thinnest = std::min({placed.halfExtents.x, placed.halfExtents.y, placed.halfExtents.z});
        box->setMargin(std::min(0.04f, thinnest * 0.5f));
        s.btShape = std::move(box);
        break;
    }
    case ShapeKind::Sphere: s.btShape = std::make_unique<btSphereShape>(placed.radius); break;
    case ShapeKind::Capsule: {
        btScalar r = placed.radius, h = 2 * placed.halfSegment;
        if (shape.direction == 0) s.btShape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (shape.direction == 2) s.btShape = std::make_unique<btCapsuleShapeZ>(r, h);
        else s.btShape = std::make_unique<btCapsuleShape>(r, h);
        break;
    }
    case ShapeKind::Mesh: {
        std::vector<Vector3> vertices;
        s.meshIndices.clear();
        static_cast<MeshCollider&>(c).localTriangles(vertices, s.meshIndices);
        if (s.meshIndices.empty()) {
            warnOnce("MeshCollider on " + c.gameObject()->path() + " has no triangles; it takes part in nothing");
            return false;
        }
        s.meshVertices.clear();
        Vector3 scale = pose.scale;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(scale[i]) < 1e-4f) scale[i] = scale[i] < 0 ? -1e-4f : 1e-4f;  // flat, not empty
        for (Vector3 v : vertices) {
            Vector3 w = Vector3::Scale(v, scale);
            s.meshVertices.insert(s.meshVertices.end(), {w.x, w.y, w.z});
        }
        s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.meshIndices.size() / 3), s.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size()), s.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        s.btShape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
        break;
    }
    default: return false;
    }
    return true;
}

void PhysicsWorld::addOwnObject(ColliderState& s, int category) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.btShape.get());
    info.m_friction = 0.6f;
    s.object = std::make_unique<btRigidBody>(info);
    s.link.colliders = {s.owner};
    s.link.rigidbody = s.attached;
    s.link.category = category;
    s.link.contactVelocity.setZero();
    s.object->setUserPointer(&s.link);
    bool moving = category == kKinematic || category == kBodyTrigger || category == kCharacter;
    int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    s.followPlaced();
    const btTransform t = s.bulletPose();
    s.object->setWorldTransform(t);
    s.object->setInterpolationWorldTransform(t);
    dynamics_->addRigidBody(s.object.get(), category, pairMask(category));
    ++insertsSinceBalance_;
    if (moving) s.object->setActivationState(DISABLE_DEACTIVATION);
    s.category = category;
    if (meets(category)) meeters_.push_back(&s);
}

void PhysicsWorld::removeOwnObject(ColliderState& s) {
    if (s.bulletBehind) {
        bulletBehind_.erase(std::find(bulletBehind_.begin(), bulletBehind_.end(), &s));
        s.bulletBehind = false;
    }
    if (!s.object) return;
    if (meets(s.category)) meeters_.erase(std::find(meeters_.begin(), meeters_.end(), &s));
    if (dynamics_ && !s.away) dynamics_->removeRigidBody(s.object.get());
    forgetRoaming(s);
    s.object.reset();
    s.category = 0;
}

// The pose of a collider's object, as poseOf() gives it. An object that sits on a root parent
// unmoved, to the bit (a zero offset, no turn, a unit scale: a zombie's locator), has its parent's
// pose with +0 added to the position, whenever the parent's rotation is finite without a -0 and its
// scale finite without a sign: worldPose's step through the parent then turns and scales the zero
// offset to +0 exactly, and its products with the identity rotation and the unit scale give back
// the parent's very bits (x * 0 is a signed zero, and adding or taking signed zeros from a
// number that is not -0 leaves it as it is). So that step is skipped. `turnAndScaleFinite` tells
// whether it was, when finitePose() need only look at the position.
[[gnu::always_inline]] inline Pose syncedPose(const GameObject& host, bool& turnAndScaleFinite) {
    turnAndScaleFinite = false;
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    constexpr uint32_t kOne = 0x3f800000, kNegativeZero = 0x80000000, kInfinity = 0x7f800000;
    const GameObject* parent = host.parent();
    if (parent && !parent->parent()) {
        const Transform& t = host.transform();
        const Vector3 p = t.localPosition(), s = t.localScale();
        const Quaternion q = t.localRotation();
        if ((bits(p.x) | bits(p.y) | bits(p.z) | bits(q.x) | bits(q.y) | bits(q.z)) == 0 && bits(q.w) == kOne &&
            bits(s.x) == kOne && bits(s.y) == kOne && bits(s.z) == kOne) {
            const Transform& up = parent->transform();
            const Vector3 position = up.localPosition(), scale = up.localScale();
            const Quaternion rotation = up.localRotation();
            auto plainTurn = [&](float v) {
                return (bits(v) & ~kNegativeZero) < kInfinity && bits(v) != kNegativeZero;
            };
            auto plainScale = [&](float v) { return bits(v) < kInfinity; };  // finite, sign clear
            if (plainTurn(rotation.x) && plainTurn(rotation.y) && plainTurn(rotation.z) && plainTurn(rotation.w) &&
                plainScale(scale.x) && plainScale(scale.y) && plainScale(scale.z)) {
                turnAndScaleFinite = true;
                return {position + Vector3::zero(), rotation, scale};
            }
        }
    }
    return poseOf(host.transform());
}

bool PhysicsWorld::syncAt(ColliderState& s, size_t at, bool force) {
    Collider& c = *s.owner;
    if (s.wheel) return true;
    bool trigger = c.isTrigger && !s.character;
    bool turnAndScaleFinite;
    Pose pose = syncedPose(*s.host, turnAndScaleFinite);
    if (!(turnAndScaleFinite ? pose.position.isFinite() : finitePose(pose))) {
        warnOnce(c.typeInfo().name + " on " + c.gameObject()->path() +
                 " has a pose that is not finite; kept its last pose");
        return false;
    }
    // The same scale bits are an equal scale (the pose is finite), without the sum of squares.
    const bool sameScale = sameBits(pose.scale, s.pose.scale);
    if (!sameShapeFields(c, s.fields, s.sane ? s.shape : s.raw) || trigger != s.trigger ||
        !(sameScale || pose.scale == s.pose.scale) || (s.category == 0 && !s.member)) {
        attach(s);
        return s.category != 0 || s.member;
    }
    if (!force && pose.position == s.pose.position && pose.rotation == s.pose.rotation) {
        if (s.host->layer() != s.layer && s.queryId != UINT32_MAX) index(s);  // seen by queries
        return true;
    }
    if (s.offsetKept && s.queryId != UINT32_MAX && sameScale && sameBits(pose.rotation, s.pose.rotation)) {
        // Turned and scaled as when it was last filed: only the centre moves, by the offset kept
        // then, and the shape as filed is otherwise what placedAt() would make again.
        s.pose.position = pose.position;
        const Vector3 center = pose.position + offsets_[at];
        s.placedCenter = center;
        return filePlaced(s, [&] { indexMoved(s, center); });
    }
    const Vector3 offset = shapeOffset(s.shape, pose);
    offsets_[at] = offset;
    const WorldShape placed = s.applyPose(pose, offset);
    return filePlaced(s, [&] { index(s, placed); });
}

template <class File>
[[gnu::always_inline]] inline bool PhysicsWorld::filePlaced(ColliderState& s, File file) {
    if (BodyState* b = s.member) {
        // A collider on a child object may move within its body.
        int i = static_cast<int>(std::find(b->members.begin(), b->members.end(), &s) - b->members.begin());
        btTransform body = toBt(b->owner->transform().position(), b->owner->transform().rotation());
        btTransform local = body.inverse() * toBt(s.placedCenter, s.placedRotation);
        const btTransform& old = b->compound->getChildTransform(i);
        if ((old.getOrigin() - local.getOrigin()).length2() > 1e-10f ||
            old.getRotation().angleShortestPath(local.getRotation()) > 1e-5f)
            b->compound->updateChildTransform(i, local);
        file();
        return true;
    }
    if (!s.object) return true;
    file();
    s.offsetKept = s.shape.kind != ShapeKind::Mesh;  // a mesh's box comes from Bullet's copy
    if ((s.category == kStatic || s.category == kStaticTrigger) && s.shape.kind != ShapeKind::Mesh && !s.roaming)
        roam(s);
    if (!deferBullet_ || s.category != kStatic) {
        moveObject(s);
    } else if (!s.bulletBehind) {
        s.bulletBehind = true;
        bulletBehind_.push_back(&s);
    }
    return true;
}

[[gnu::always_inline]] inline void PhysicsWorld::Watch::prefetch(const ColliderState* state) const {
    prefetchBytes<ColliderState::kSyncBytes>(state);
    // The collider's shape fields (after its base), and its object's and parent's transforms.
    static_assert(Collider::kFieldsSpan.from == GameObject::kTransformSpan.from &&
                  Collider::kFieldsSpan.bytes == GameObject::kTransformSpan.bytes);
    constexpr Span span = Collider::kFieldsSpan;
#pragma GCC unroll 3
    for (const void* p : reads)
        if (p) prefetchBytes<span.bytes>(static_cast<const char*>(p) + span.from);
}

bool PhysicsWorld::Watch::untouchedSince() const {
    if (depth == 0) return false;
    for (uint32_t i = 0; i < depth; ++i)
        if (ObjectTable::stamp(chain[i]) > synced) return false;
    return true;
}

[[gnu::always_inline]] inline void PhysicsWorld::watch(size_t index, bool synced, uint32_t tick) {
    Watch& w = watches_[index];
    if (synced && w.depth != 0 && w.hierarchy == GameObject::hierarchyEpoch()) {
        w.synced = tick;  // the same chain
        return;
    }
    rewatch(index, synced, tick);
}

void PhysicsWorld::rewatch(size_t index, bool synced, uint32_t tick) {
    Watch& w = watches_[index];
    if (!synced) {
        w.depth = 0;
        return;
    }
    w.synced = tick;
    w.depth = 0;
    w.hierarchy = GameObject::hierarchyEpoch();
    const Collider* c = colliders_[index]->owner;
    const GameObject* o = c->gameObject();
    w.reads[0] = c;
    w.reads[1] = o;
    w.reads[2] = o->parent();
    uint32_t depth = 0;
    for (; o && depth < Watch::kChain; o = o->parent()) {
        const uint32_t slot = ObjectTable::slotOf(*o);
        w.chain[depth++] = slot;
        ObjectTable::markWatched(slot);
    }
    if (!o) w.depth = depth;  // a longer chain: looked at every time
}

void PhysicsWorld::moveObject(ColliderState& s) {
    s.followPlaced();
    if (s.away) return;  // Bullet's object is not touched until it comes in
    const btTransform t = s.bulletPose();
    s.object->setWorldTransform(t);
    if (s.category == kStatic || s.category == kStaticTrigger) s.object->setInterpolationWorldTransform(t);
    dynamics_->updateSingleAabb(s.object.get());
}

void PhysicsWorld::catchUpBullet() {
    // A crowd's states lie apart: ask for the lines a move reads and writes a few states ahead.
    constexpr size_t kAhead = 8;
    const size_t n = bulletBehind_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            // The flags and object the move reads lie in the state's first line.
            const ColliderState* ahead = bulletBehind_[i + kAhead];
            __builtin_prefetch(ahead);
            prefetchLines(ahead->moveLines(), ColliderState::kMoveBytes);
        }
        ColliderState* s = bulletBehind_[i];
        s->bulletBehind = false;
        if (s->object) moveObject(*s);
    }
    bulletBehind_.clear();
}

// --- Bodies ----------------------------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& rb) {
    BodyState& b = *rb.state();
    if (b.index != SIZE_MAX) return;
    ensureWorld();
    b.owner = &rb;
    b.world = this;
    b.index = bodies_.size();
    bodies_.push_back(&b);
    b.dynamic = !rb.isKinematic;
    b.hasLastPosition = false;
    b.link.rigidbody = &rb;
    applyBodyFields(b);
    if (b.dynamic) rebuildBody(b);
    reattachTree(*rb.gameObject());
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyState& b = *rb.state();
    if (b.index == SIZE_MAX) return;
    if (b.body) {
        b.pendingVelocity = fromBt(b.body->getLinearVelocity());
        b.pendingAngularVelocity = fromBt(b.body->getAngularVelocity());
        dynamics_->removeRigidBody(b.body.get());
        b.body.reset();
    }
    swapRemove(bodies_, &b, b.index);
    std::vector<ColliderState*> riders = b.members;
    riders.insert(riders.end(), b.followers.begin(), b.followers.end());
    b.members.clear();
    b.followers.clear();
    for (ColliderState* s : riders) {
        s->member = nullptr;
        attach(*s);
    }
    // Kinematic bodies' colliders still name this body as theirs.
    reattachTree(*rb.gameObject());
}

void PhysicsWorld::applyBodyFields(BodyState& b) {
    Rigidbody& rb = *b.owner;
    std::string where = " on " + rb.gameObject()->path();
    float mass = rb.mass;
    if (!std::isfinite(mass) || mass <= 0) {
        warnOnce("Rigidbody" + where + ": mass " + std::to_string(mass) + " must be positive and finite (using 1)");
        mass = 1;
    }
    auto nonNegative = [&](float v, const char* name) {
        if (std::isfinite(v) && v >= 0) return v;
        warnOnce("Rigidbody" + where + ": " + name + " " + std::to_string(v) +
                 " must be finite and not negative (using 0)");
        return 0.0f;
    };
    float drag = nonNegative(rb.drag, "drag"), angularDrag = nonNegative(rb.angularDrag, "angularDrag");
    bool dynamic = !rb.isKinematic;
    if (dynamic != b.dynamic) {
        b.dynamic = dynamic;
        if (b.body) {
            b.pendingVelocity = fromBt(b.body->getLinearVelocity());
            b.pendingAngularVelocity = fromBt(b.body->getAngularVelocity());
            dynamics_->removeRigidBody(b.body.get());
            b.body.reset();
        }
        b.members.clear();
        b.followers.clear();
        if (dynamic) rebuildBody(b);
        reattachTree(*rb.gameObject());
        b.hasLastPosition = false;
    }
    bool changed = mass != b.mass || drag != b.drag || angularDrag != b.angularDrag || rb.useGravity != b.useGravity ||
                   rb.freezeRotation != b.freezeRotation || rb.collisionDetectionMode != b.mode;
    b.mass = mass;
    b.drag = drag;
    b.angularDrag = angularDrag;
    b.useGravity = rb.useGravity;
    b.freezeRotation = rb.freezeRotation;
    b.mode = rb.collisionDetectionMode;
    if (!changed || !b.body) return;
    btRigidBody& body = *b.body;
    btVector3 inertia(0, 0, 0);
    body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setDamping(dampingOf(drag), dampingOf(angularDrag));
    body.setAngularFactor(b.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    if (b.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Continuous modes: sweep a sphere a little smaller than the body once it moves more than
    // half its smallest size in a step.
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 extent = hi - lo;
    btScalar smallest = std::max<btScalar>(0.001f, std::min({extent.x(), extent.y(), extent.z()}));
    bool continuous = b.mode != CollisionDetectionMode::Discrete;
    body.setCcdMotionThreshold(continuous ? smallest * 0.5f : 0);
    body.setCcdSweptSphereRadius(continuous ? smallest * 0.4f : 0);
    body.activate();
}

void PhysicsWorld::rebuildBody(BodyState& b) {
    if (!b.dynamic || b.index == SIZE_MAX) return;
    Rigidbody& rb = *b.owner;
    Pose pose = poseOf(rb.transform());
    if (!finitePose(pose)) pose = Pose{};
    if (b.body && b.body->isInWorld()) dynamics_->removeRigidBody(b.body.get());
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
    btTransform bodyT = toBt(pose.position, pose.rotation);
    btTransform inv = bodyT.inverse();
    b.link.colliders.clear();
    for (ColliderState* m : b.members) {
        b.compound->addChildShape(inv * toBt(m->placedCenter, m->placedRotation), m->btShape.get());
        b.link.colliders.push_back(m->owner);
    }
    b.link.rigidbody = &rb;
    b.link.category = b.members.empty() ? 0 : kDynamic;
    btCollisionShape* shape = b.compound.get();
    if (b.members.empty()) {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    }
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(b.mass, inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape, inertia);
        info.m_friction = 0.6f;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.link);
        b.body->setWorldTransform(bodyT);
        b.body->setInterpolationWorldTransform(bodyT);
        b.body->setLinearVelocity(toBt(b.pendingVelocity));
        b.body->setAngularVelocity(toBt(b.pendingAngularVelocity));
        b.body->setSleepingThresholds(0.05f, 0.05f);
        b.written = pose;
        b.mass = -1;  // make applyBodyFields set everything
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(b.mass, inertia);
        b.body->updateInertiaTensor();
    }
    dynamics_->addRigidBody(b.body.get(), b.link.category, pairMask(b.link.category));
    ++insertsSinceBalance_;
    if (b.mass < 0) applyBodyFields(b);
    b.body->activate();
    b.dirty = false;
}

void PhysicsWorld::writeBack(BodyState& b) {
    if (!b.body || !b.body->isActive()) return;
    Rigidbody& rb = *b.owner;
    const btTransform& t = b.body->getWorldTransform();
    Vector3 p = fromBt(t.getOrigin());
    Quaternion q = fromBt(t.getRotation());
    if (!p.isFinite() || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        warnOnce("Rigidbody on " + rb.gameObject()->path() + " left the finite world; put back and stopped");
        b.body->setWorldTransform(toBt(b.written.position, b.written.rotation));
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    rb.transform().setPositionAndRotation(p, q);
    b.written = poseOf(rb.transform());
    for (ColliderState* m : b.members) {
        index(*m, m->applyPose(poseOf(m->owner->transform())));
    }
    for (ColliderState* f : b.followers) syncCollider(*f);
}

void PhysicsWorld::keepTreesBalanced() {
    // Bullet's tree grows lopsided when many objects arrive at once (a scene loads, a wave
    // spawns): rebuild it then, and now and then if it has grown deep since.
    int leaves = broadphase_->m_sets[0].m_leaves + broadphase_->m_sets[1].m_leaves;
    bool burst = insertsSinceBalance_ > 32 && insertsSinceBalance_ * 8 > leaves;
    if (++syncsSinceDepthCheck_ >= 128) {
        syncsSinceDepthCheck_ = 0;
        const btDbvt& tree = broadphase_->m_sets[0];
        int expected = 2 * static_cast<int>(std::log2(std::max(2, tree.m_leaves))) + 8;
        if (tree.m_root && btDbvt::maxdepth(tree.m_root) > expected) burst = true;
    }
    if (!burst) return;
    broadphase_->optimize();
    insertsSinceBalance_ = 0;
}

void PhysicsWorld::syncTransforms(bool bullet, bool onlyTouched) {
    if (!dynamics_) return;
    const uint32_t tick = ObjectTable::tick();
    keepTreesBalanced();
    index_.beginBatch();
    deferBullet_ = !bullet;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyState& b = *bodies_[i];
        applyBodyFields(b);
        if (!b.body) continue;
        Pose now = poseOf(b.owner->transform());
        if (!finitePose(now) || (now.position == b.written.position && now.rotation == b.written.rotation)) continue;
        // Moved by game code: the body jumps there.
        btTransform t = toBt(now.position, now.rotation);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        b.body->activate();
        dynamics_->updateSingleAabb(b.body.get());
        b.written = now;
    }
    // A crowd's colliders, states and objects lie far apart: the watches (one array) say what
    // the sync of a collider a few places ahead will read, and which ones it will pass over.
    constexpr size_t kStampsAhead = 16, kReadsAhead = 6;
    const bool nothingTouched = onlyTouched && allWatched_ && ObjectTable::lastWatchedTouch() <= lastPassTick_;
    lastPassTick_ = tick;
    const size_t n = nothingTouched ? 0 : colliders_.size();
    size_t unwatched = 0;
    // Whether the colliders up to kReadsAhead places on are passed over, as found when their
    // lines were asked for (by index modulo 8): no sync writes a pose, so no stamp changes
    // within the pass, and a collider's watch changes only at its own sync.
    static_assert(kReadsAhead < 8);
    bool passOver[8];
    for (size_t i = 0; i < n; ++i) {
        if (i + kStampsAhead < n) {
            const Watch& w = watches_[i + kStampsAhead];
            ObjectTable::prefetchStamp(w.chain[0]);
            if (w.depth > 1) ObjectTable::prefetchStamp(w.chain[1]);
        }
        if (i + kReadsAhead < n) {
            const Watch& w = watches_[i + kReadsAhead];
            const bool over = onlyTouched && w.untouchedSince();
            passOver[(i + kReadsAhead) % 8] = over;
            if (!over) w.prefetch(colliders_[i + kReadsAhead]);
        }
        if (i < kReadsAhead ? onlyTouched && watches_[i].untouchedSince() : passOver[i % 8]) continue;
        watch(i, syncAt(*colliders_[i], i, false), tick);
        unwatched += watches_[i].depth == 0;
    }
    if (!nothingTouched) allWatched_ = unwatched == 0;
    deferBullet_ = false;
    index_.endBatch();
    if (bullet) catchUpBullet();
}

void PhysicsWorld::applyKinematicVelocity(BodyState& b, float dt) {
    Vector3 p = b.owner->transform().position();
    b.kinematicVelocity = b.hasLastPosition && dt > 0 ? (p - b.lastPosition) / dt : Vector3::zero();
    b.lastPosition = p;
    b.hasLastPosition = true;
}

void PhysicsWorld::fixedStep(float dt) {
    if (!dynamics_ || !(dt > 0)) return;
    lastStep_ = dt;
    syncTransforms(true, true);
    for (BodyState* b : bodies_)
        if (!b->dynamic) applyKinematicVelocity(*b, dt);
    for (size_t i = 0; i < wheels_.size(); ++i) wheels_[i]->simulate(dt);
    placeRoaming(dt);
    dynamics_->stepSimulation(dt, 0);
    index_.beginBatch();
    for (size_t i = 0; i < bodies_.size(); ++i) writeBack(*bodies_[i]);
    index_.endBatch();
    dispatchContacts();
}

void PhysicsWorld::sceneUnloading(Scene&) {
    unloading_ = true;
    pairs_.clear();
}

void PhysicsWorld::dump(Value& out) const {
    Value p = Value::object();
    p.set("gravity", Codec<Vector3>::write(gravity_));
    p.set("colliders", static_cast<int64_t>(colliders_.size()));
    p.set("bodies", static_cast<int64_t>(bodies_.size()));
    p.set("contacts", static_cast<int64_t>(pairs_.size()));
    out.set("physics", std::move(p));
}

}  // namespace horde::physics
