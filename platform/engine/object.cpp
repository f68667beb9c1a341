/*
 * Gives objects their handle slots and carries out the pose, hierarchy, message and timer calls
 * made on them. Constructing an Object takes a table slot, and destroying it raises the slot's
 * generation, so a Ref held elsewhere reads null. A Transform stores a local pose: world reads
 * compose it up the parent chain and world writes are converted back into the parent's space,
 * settling deferred poses on the way. GameObjects own their children and components, and a changed
 * active flag or parent link must move the hierarchy epoch before activeInHierarchy() is trusted
 * again. Activation, coroutines and delayed calls go to the current World and its scheduler.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/reflect.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/world.h"

namespace horde {

// --- Handles ------------------------------------------------------------------------------

std::vector<uint32_t>& ObjectTable::freeSlots() {
    // Built on first use, so objects made while statics initialise can already ask for it.
    static std::vector<uint32_t> f;
    return f;
}

Object::Object() {
    auto& table = ObjectTable::entries();
    auto& free = ObjectTable::freeSlots();
    // The slot freed last is reused first. If slot 7 died at generation 1 it returns at generation
    // 2, so an old handle {7, 1} still resolves to null.
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(table.size());
        table.emplace_back();
    }
    if (slot_ >= ObjectTable::stamps_.size()) {
        ObjectTable::stamps_.resize(table.size());
        // A slot's watch bit comes with its stamp: touch() then needs no bound.
        const size_t words = (table.size() + 63) / 64;
        // Rounds up to whole words: 64 slots need one, 65 need two. markWatched() may have grown
        // the list further, so it is never shrunk here.
        if (ObjectTable::watched_.size() < words) ObjectTable::watched_.resize(words, 0);
    }
    // Must follow the resize, as touch() indexes stamps_ unchecked. It also makes a reused slot
    // look changed to systems that copied its former object.
    ObjectTable::touch(slot_);
    table[slot_].object = this;
    gen_ = table[slot_].gen;
    if (World* w = World::currentOrNull()) id_ = w->nextObjectId();
}

Object::~Object() {
    // The Ref memos compare this count before returning a kept pointer, so every death has to move
    // it.
    ++ObjectTable::deaths_;
    auto& e = ObjectTable::entries()[slot_];
    e.object = nullptr;
    ++e.gen;
    ObjectTable::freeSlots().push_back(slot_);
}

// --- Transform ----------------------------------------------------------------------------

Transform::Transform(GameObject& owner) : slot_(owner.slot_), owner_(owner) {}

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

// Settling first lets a waiting pose land before this write; flushed afterwards, it could
// overwrite the new position. A non-finite position is dropped, though the object is still
// stamped.
void Transform::setLocalPosition(Vector3 p) {
    settle();
    touch();
    if (p.isFinite()) localPosition_ = p;
}

// Each ancestor multiplies on the left, giving root * ... * parent * local. Each is settled in
// turn because it may have a deferred pose of its own; rotation() has already settled this one.
Quaternion Transform::chainRotation() const {
    Quaternion q = localRotation_;
    for (const GameObject* o = parent_; o; o = o->parent()) {
        o->transform_.settle();
        q = o->transform_.localRotation_ * q;
    }
    return q;
}

Vector3 Transform::lossyScale() const {
    settle();
    Vector3 s = localScale_;
    for (const GameObject* o = parent_; o; o = o->parent()) {
        o->transform_.settle();
        s = Vector3::Scale(o->transform_.localScale_, s);
    }
    return s;
}

// Needs a parent; setPosition() calls it only when there is one.
Vector3 Transform::localPositionOf(Vector3 world) const { return parent()->InverseTransformPoint(world); }

Quaternion Transform::localRotationOf(Quaternion world) const {
    // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
    return (parent()->rotation().inverse() * world).normalized();
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    settle();
    // Scale, then rotate, then move: with scale 2, no rotation and position (1, 0, 0), the point
    // (3, 0, 0) becomes (7, 0, 0). The parent then treats that as a point in its own space.
    Vector3 r = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    const Transform* par = parent();
    return par ? par->TransformPoint(r) : r;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undoes the chain from the root down, the reverse of TransformPoint(), so the parent's part
    // comes off before this one's.
    const Transform* par = parent();
    Vector3 local = par ? par->InverseTransformPoint(p) : p;
    settle();
    Vector3 v = localRotation_.inverse() * (local - localPosition_);
    // An axis scaled to zero maps to 0 instead of infinity, which setPosition() would otherwise
    // store, since it checks only the world point.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Matrix4x4 Transform::localToWorldMatrix() const {
    settle();
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* par = parent();
    return par ? par->localToWorldMatrix() * m : m;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - position();
    // The limit is on squared length, so a target within about 1e-6 units leaves the rotation as
    // it was, there being no direction to face.
    if (d.sqrMagnitude() > 1e-12f) setRotation(Quaternion::LookRotation(d, up));
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
    Quaternion q = Quaternion::Euler(e);
    // A turn multiplied on the left is about the world axes, one on the right about the object's
    // own.
    if (worldSpace) setRotation(q * rotation());
    else setLocalRotation(localRotation() * q);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // The same turn is applied to the offset from the point and to the facing, so the distance to
    // the point is kept.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::Translate(Vector3 d, bool worldSpace) {
    setPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    World& w = World::current();
    GameObject* np = newParent ? &newParent->owner_ : nullptr;
    if (np == parent_) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too. A cycle
    // would make every walk up the chain endless.
    for (GameObject* a = np; a; a = a->parent())
        if (a == &owner_) return;  // never under its own subtree
    // Pose and active state are read before the link changes, while they still describe the old
    // chain.
    Vector3 pos = position();
    Quaternion rot = rotation();
    bool wasActive = owner_.activeInHierarchy();
    if (owner_.isTemplate_ || (np && np->isTemplate_)) {
        Log::Error("SetParent: templates cannot be re-parented or take children (" + owner_.name() + ")");
        return;
    }
    // From here self owns the object; it must reach a new owner below, or leaving this function
    // would destroy it.
    std::unique_ptr<GameObject> self = w.detach(owner_);
    if (!self) return;  // not in the scene
    touch();            // its world pose hangs on a new chain
    if (np) {
        parent_ = np;
        np->children_.push_back(std::move(self));
        // Has to come after parent_ is set and before nowActive is read, or the cached state would
        // still answer for the old parent.
        GameObject::hierarchyChanged();
    } else {
        w.adopt(std::move(self));
    }
    if (worldPositionStays) {
        // Converted against the new chain. Local scale is left alone, so world scale can change
        // under a scaled parent.
        setPosition(pos);
        setRotation(rot);
    }
    bool nowActive = owner_.activeInHierarchy();
    // Only a real change is passed on, such as an active object moved under a hidden parent.
    if (wasActive && !nowActive) w.deactivateTree(owner_);
    if (!wasActive && nowActive) w.activateTree(owner_);
}

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_.children_[static_cast<size_t>(index)]->transform_;
}

// Each part is matched against direct children only, and the first match wins: "A/B" looks for A
// here, then B under A. Inactive children are found as well, and an empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* cur = &owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == part && !ch->destroyPending_) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(&cur->transform_);
}

Transform& Transform::root() const {
    GameObject* o = &owner_;
    while (o->parent()) o = o->parent();
    return o->transform_;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const GameObject* o = &owner_; o; o = o->parent())
        if (&o->transform_ == &ancestor) return true;
    return false;
}

// --- GameObject ---------------------------------------------------------------------------

// Shared by every object until it is given another tag.
const SharedText& GameObject::untagged() {
    static const SharedText tag("Untagged");
    return tag;
}

GameObject::GameObject(std::string name) : name_(name), tag_(untagged()) {}

GameObject::~GameObject() {
    // Children and components go first, so that handles to them are dead before ours.
    children_.clear();
    // A listed component reads gameObject_->world_ as it dies, so this object must still be whole
    // here.
    components_.clear();
}

size_t GameObject::objectCount() const {
    size_t n = 1;
    for (const auto& child : children_) n += child->objectCount();
    return n;
}

bool GameObject::computeActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (!o->activeSelf_) return false;
    return !isTemplate_;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    World* w = World::currentOrNull();
    bool parentActive = !parent() || parent()->activeInHierarchy();
    activeSelf_ = active;
    // Drops cached active states, which activeInHierarchy() would otherwise keep returning for the
    // whole subtree.
    hierarchyChanged();
    if (!w || isTemplate_) return;
    if (w->tracing()) w->trace("active", {{"object", path()}, {"active", active}});
    // Under an inactive parent nothing becomes visible or hidden, so only the flag is remembered.
    if (!parentActive) return;
    if (active) w->activateTree(*this);
    else w->deactivateTree(*this);
}

std::string GameObject::path() const {
    std::string p;
    for (const GameObject* o = this; o; o = o->parent()) p = "/" + o->name() + p;
    return p;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    // Owner and list entry are set before the world is told, so it receives a component already in
    // place.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (World* w = World::currentOrNull()) w->componentAdded(*raw);
    return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeInfo().isA(typeName)) return c.get();
    return nullptr;
}

bool GameObject::deliverMessage(std::string_view method, const std::any& arg) {
    bool received = false;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (const MethodInfo* m = c->typeInfo().findMethod(method)) {
            // The receiver may destroy itself or its whole object. Once the guard reads null the
            // loop stops, because components_ may be gone too.
            Ref<Component> guard(c);
            m->call(c, arg);
            received = true;
            if (!guard) break;
        }
    }
    return received;
}

bool GameObject::SendMessage(std::string_view method, const std::any& arg, SendMessageOptions options) {
    // An inactive object receives nothing, which counts as having no receiver and is logged if one
    // was required.
    bool received = activeInHierarchy() && deliverMessage(method, arg);
    if (!received && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + std::string(method) + " has no receiver! (object " + path() + ")");
    return received;
}

bool GameObject::SendMessageUpwards(std::string_view method, const std::any& arg, SendMessageOptions options) {
    bool received = false;
    Ref<GameObject> self(this);
    for (GameObject* o = this; o; o = o->parent())
        if (o->activeInHierarchy()) received = o->deliverMessage(method, arg) || received;
    // A receiver may have destroyed this object, and path() may be called only while it lives.
    if (!received && options == SendMessageOptions::RequireReceiver && self)
        Log::Error("SendMessage " + std::string(method) + " has no receiver! (object " + path() + ")");
    return received;
}

// --- Component ----------------------------------------------------------------------------

Component::~Component() {
    if (!listed_) return;
    // The owner's own world comes first; the current one is a fallback for a component without an
    // owner or whose owner has no world.
    World* w = gameObject_ && gameObject_->world_ ? gameObject_->world_ : World::currentOrNull();
    if (w) w->componentGone(*this);
}

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    World* w = World::currentOrNull();
    // The flag is already stored, so on an inactive object the change is kept without calling the
    // world.
    if (!w || !gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
    if (e) w->enableComponent(*this);
    else w->disableComponent(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
        Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
        return {};
    }
    return World::current().scheduler().start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& routine) {
    World::current().scheduler().stop(routine.id(), routine.serial());
}

void Component::StopAllCoroutines() { World::current().scheduler().stopOwnedBy(*this); }

void Component::Invoke(std::string_view method, float delay) {
    World& w = World::current();
    // The interval of -1 marks a single call; InvokeRepeating() never passes less than 0. A
    // negative delay counts as none: at time 10, a delay of -2 is due at 10.
    w.scheduler().invoke(*this, std::string(method), w.time().time + std::max(0.0f, delay), -1.0);
}

void Component::InvokeRepeating(std::string_view method, float delay, float interval) {
    World& w = World::current();
    w.scheduler().invoke(*this, std::string(method), w.time().time + std::max(0.0f, delay), std::max(0.0f, interval));
}

void Component::CancelInvoke() { World::current().scheduler().cancelInvoke(*this, ""); }
void Component::CancelInvoke(std::string_view method) { World::current().scheduler().cancelInvoke(*this, method); }
bool Component::IsInvoking(std::string_view method) const {
    return World::current().scheduler().isInvoking(*this, method);
}

}  // namespace horde
