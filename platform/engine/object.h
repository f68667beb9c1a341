// Objects, transforms, components and the checked handles that refer to them.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object_pool.h"
#include "platform/engine/prefetch.h"
#include "platform/engine/shared_text.h"
#include "platform/engine/value.h"

namespace horde {

class GameObject;
class Component;
class Scene;
class World;
struct TypeInfo;
class Collider;
struct Collision;

/// Base of everything a handle can name. Each live object owns a slot in a process-wide table;
/// the slot's generation changes when the object dies, so stale handles resolve to null.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
    // Objects live in the object pools (object_pool.h); a virtual destructor hands back the
    // size of what is deleted.
    static void* operator new(size_t size) { return object_pool::allocate(size); }
    static void operator delete(void* p, size_t size) { object_pool::release(p, size); }
    // Types aligned beyond what the pools give (their blocks are aligned as their sizes are, to
    // 16 at most) come from the general heap.
    static void* operator new(size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, size_t size, std::align_val_t align) { ::operator delete(p, size, align); }
    /// Unique per run, and the same in every run of the same scene, seed and input.
    uint32_t instanceId() const { return id_; }

private:
    friend class ObjectTable;
    friend class World;
    friend class Transform;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    uint32_t id_ = 0;
};

struct Handle {
    uint32_t slot = 0;
    uint32_t gen = 0;
    bool operator==(const Handle&) const = default;
};

/// Process-wide slot table behind handles (the game runs on one thread).
class ObjectTable {
public:
    static Handle handleOf(const Object* o) { return o ? Handle{o->slot_, o->gen_} : Handle{}; }
    static Object* resolve(Handle h) {
        if (h.slot == 0 || h.slot >= entries().size()) return nullptr;
        const Entry& e = entries()[h.slot];
        return e.gen == h.gen ? e.object : nullptr;
    }

    // Change stamps, for systems that keep copies of objects' poses (physics) and want to pass
    // over what did not change without reading it: touching an object stamps its slot with the
    // clock, and a system that ticks the clock when it copies knows an object is unchanged when
    // its stamp is older than that tick. New objects come touched.
    static void touch(uint32_t slot) {
        stamps_[slot] = clock_;
        if (watched_[slot / 64] >> (slot % 64) & 1) watchedTouch_ = clock_;  // every slot has its word
    }
    static uint32_t stamp(uint32_t slot) { return stamps_[slot]; }
    static void prefetchStamp(uint32_t slot) { __builtin_prefetch(stamps_.data() + slot); }
    /// Marks a slot whose stamp some system reads; a pass that would stamp many objects at once
    /// (an animator its bones) stamps only marked ones. A mark stays with the slot, so a later
    /// object in it may be stamped for nothing, never the other way round.
    static void markWatched(uint32_t slot) {
        const size_t word = slot / 64;
        if (word >= watched_.size()) watched_.resize(word + 1, 0);
        const uint64_t bit = uint64_t{1} << (slot % 64);
        if (watched_[word] & bit) return;
        watched_[word] |= bit;
        ++watchEpoch_;
    }
    static bool watched(uint32_t slot) {
        const size_t word = slot / 64;
        return word < watched_.size() && (watched_[word] >> (slot % 64) & 1);
    }
    /// The clock at the last touch of a marked slot: a system that reads only marked slots
    /// stamps knows none of them changed since its tick T while this is at most T.
    static uint32_t lastWatchedTouch() { return watchedTouch_; }
    /// Moves on whenever a slot is newly marked: what was worked out from the marks still holds
    /// while it reads the same. Never 0.
    static uint32_t watchEpoch() { return watchEpoch_; }
    /// Moves on whenever an object dies: pointers resolved from handles while it reads the same
    /// are still good, without asking the table again.
    static uint64_t deaths() { return deaths_; }
    /// The clock's reading; what is touched from now on carries it or a later one.
    static uint32_t tick() { return clock_++; }
    static uint32_t slotOf(const Object& o) { return o.slot_; }

private:
    friend class Object;
    struct Entry {
        Object* object = nullptr;
        uint32_t gen = 1;
    };
    // Here rather than out of line: resolve() asks for it every time.
    static std::vector<Entry>& entries() {
        static std::vector<Entry> e(1);  // slot 0 is the null handle's
        return e;
    }
    static std::vector<uint32_t>& freeSlots();
    // Per slot, beside entries(); empty until the first object (constant-initialised, so that
    // objects made while statics initialise find it ready).
    static inline std::vector<uint32_t> stamps_;
    static inline uint32_t clock_ = 1;
    static inline std::vector<uint64_t> watched_;  // a bit a slot
    static inline uint32_t watchEpoch_ = 1;
    static inline uint32_t watchedTouch_ = 0;
    static inline uint64_t deaths_ = 0;
};

/// A checked reference: null once the target is destroyed, never dangling.
template <class T>
class Ref {
public:
    using Referenced = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : h_(ObjectTable::handleOf(p)) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    T* get() const { return static_cast<T*>(ObjectTable::resolve(h_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    Handle handle() const { return h_; }

private:
    Handle h_;
};

/// A pose decided before it is written (an animator's pose of its bones): the transforms it
/// covers are written only when something reads or writes one of them, so a pose nobody looks at
/// costs no writes. `pending` says a decided pose waits; flush() writes it and clears the flag.
class DeferredPose {
public:
    bool pending = false;
    virtual void flush() = 0;

protected:
    ~DeferredPose() = default;
};

/// What a Ref that only its owner sets resolved to, kept while no object has died since: the
/// owner forgets the memo whenever it sets the Ref, so the memo keeps no handle to compare.
template <class T>
class OwnedRefMemo {
public:
    T* get(const Ref<T>& ref) {
        if (deaths_ != ObjectTable::deaths()) {
            target_ = ref.get();
            deaths_ = ObjectTable::deaths();
        }
        return target_;
    }
    void forget() { deaths_ = UINT64_MAX; }
    /// The target as last resolved, which may since have died: for asking for its memory only.
    const T* peek() const { return target_; }

private:
    T* target_ = nullptr;
    uint64_t deaths_ = UINT64_MAX;
};

/// What a Ref resolved to, kept while no object has died since and the Ref names the same
/// handle: for members read every frame, so that a crowd's references do not each ask the slot
/// table every frame.
template <class T>
class RefMemo {
public:
    T* get(const Ref<T>& ref) {
        if (!(from_ == ref.handle())) {
            memo_.forget();
            from_ = ref.handle();
        }
        return memo_.get(ref);
    }
    /// As OwnedRefMemo::peek.
    const T* peek() const { return memo_.peek(); }

private:
    OwnedRefMemo<T> memo_;
    Handle from_;
};

/// RefMemo for several references read together: one death count for all of them, so that the
/// memos of a crowd's members take fewer of its lines. The I-th memo is that of a Ref<T...[I]>.
template <class... T>
class RefMemos {
    template <size_t I>
    using At = std::tuple_element_t<I, std::tuple<T...>>;

public:
    template <size_t I>
    At<I>* get(const Ref<At<I>>& ref) {
        if (deaths_ != ObjectTable::deaths()) {  // any target may have died: all resolve again
            targets_ = {};
            from_ = {};  // the null handle, which resolves to null
            deaths_ = ObjectTable::deaths();
        }
        if (!(from_[I] == ref.handle())) {
            targets_[I] = ref.get();
            from_[I] = ref.handle();
        }
        return static_cast<At<I>*>(targets_[I]);
    }
    /// As RefMemo::peek.
    template <size_t I>
    const At<I>* peek() const {
        return static_cast<const At<I>*>(targets_[I]);
    }

private:
    std::array<Object*, sizeof...(T)> targets_{};
    std::array<Handle, sizeof...(T)> from_{};
    uint64_t deaths_ = UINT64_MAX;
};

class Transform {
public:
    explicit Transform(GameObject& owner);
    GameObject& gameObject() const { return owner_; }

    Vector3 localPosition() const {
        settle();
        return localPosition_;
    }
    Quaternion localRotation() const {
        settle();
        return localRotation_;
    }
    Vector3 localScale() const {
        settle();
        return localScale_;
    }
    Vector3 localEulerAngles() const { return localRotation().eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q) {
        settle();
        touch();
        localRotation_ = q.normalized();
    }
    void setLocalScale(Vector3 s) {
        settle();
        touch();
        localScale_ = s;
    }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    /// World scale along the object's own axes (product of the chain, ignoring skew).
    Vector3 lossyScale() const;
    /// position(), rotation() and lossyScale() in one walk up the chain (the very same values).
    void worldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const;
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    /// setRotation(Quaternion(0, sinHalf, 0, cosHalf)): a turn about the vertical, which a root
    /// object takes through Quaternion::UpTurn (the same bits).
    void setUpTurn(float sinHalf, float cosHalf);
    void setPositionAndRotation(Vector3 p, Quaternion q) {
        setPosition(p);
        setRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }
    void setUp(Vector3 u) { setRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }
    Matrix4x4 localToWorldMatrix() const;
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void Translate(Vector3 delta, bool worldSpace = false);

    Transform* parent() const;
    /// Re-parents the object (nullptr: to the scene root), keeping its world pose if asked.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    /// Child by name, or by a relative path of names ("HealthBar_Canvas/Slider").
    Transform* Find(std::string_view path) const;
    Transform& root() const;
    bool IsChildOf(const Transform& ancestor) const;

    /// Engine internal: the deferred pose that covers this transform (null: none).
    void setDeferredPose(DeferredPose* pose) { deferred_ = pose; }
    DeferredPose* deferredPose() const { return deferred_; }
    /// Writes a deferred pose that waits for this transform; every read and write does so first.
    void settle() const {
        if (deferred_ && deferred_->pending) deferred_->flush();
    }
    /// Stamps the object as changed (ObjectTable::touch); every write of its pose does so.
    void touch() const;

private:
    friend class GameObject;
    friend class World;
    friend class DocumentBuilder;
    // The parts of rotation(), setPosition() and setRotation() for an object with a parent.
    Quaternion chainRotation() const;
    Vector3 localPositionOf(Vector3 world) const;
    Quaternion localRotationOf(Quaternion world) const;
    // What a walk up the chain, a pose read or a pose write touches of each object, in one
    // cache line of the object's pool slot: the parent link, the deferred pose, the local pose;
    // and the owner's layer. The owner, which none of them needs, comes after.
    GameObject* parent_ = nullptr;  // the owner's parent object
    DeferredPose* deferred_ = nullptr;
    uint32_t slot_;  // the object's handle slot, here so that writes stamp it without reading the object
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    uint8_t layer_ = 0;  // the owner's (GameObject::layer), for a sync that reads this line alone
    GameObject& owner_;
};

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class GameObject final : public Object {
    friend class SceneLoader;
    friend class DocumentBuilder;

public:
    /// How much of an object passes over many objects read each frame (its active state,
    /// transform and parent, the name and tag of what a ray hit): the first two lines.
    static constexpr size_t kFrameBytes = 128;
    /// The transform's line alone (a walk up the chain reads no more of an object).
    static constexpr Span kTransformSpan{64, 64};
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_.str(); }
    void setName(std::string n) { name_ = SharedText(n); }
    const std::string& tag() const { return tag_.str(); }
    void setTag(std::string t) { tag_ = SharedText(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return transform_.layer_; }
    void setLayer(int layer) {
        transform_.layer_ = static_cast<uint8_t>(layer & 31);
        transform_.touch();
    }

    bool activeSelf() const { return activeSelf_; }
    /// It and every ancestor active (never for template objects). Cached until the hierarchy
    /// changes.
    bool activeInHierarchy() const {
        if (activeState_ >> 1 != hierarchyEpoch_)
            activeState_ = hierarchyEpoch_ << 1 | static_cast<uint64_t>(computeActiveInHierarchy());
        return activeState_ & 1;
    }
    /// Engine internal: call after changing a parent link, an own active flag or a template mark.
    static void hierarchyChanged() { ++hierarchyEpoch_; }
    /// Moves on whenever some parent link, own active flag or template mark changes.
    static uint64_t hierarchyEpoch() { return hierarchyEpoch_; }
    /// Shows or hides the object; components of objects that become (in)active in the hierarchy
    /// receive their enable/disable hooks, and routines of hidden objects end.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return transform_.parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    /// This object and every object below it.
    size_t objectCount() const;
    Scene* scene() const { return scene_; }
    /// True for objects of a loaded template: never updated, only copied.
    bool isTemplate() const { return isTemplate_; }
    /// Path of names from the scene root, e.g. "/Canvas/WaveText".
    std::string path() const;
    bool destroyed() const { return destroyPending_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::staticType()));
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// Depth first from this object; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    /// This object, then each ancestor; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        for (const GameObject* o = this; o; o = o->parent())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;

    /// Calls the operation `method` on every component of this object that has it.
    /// Returns whether any received it; logs an error when required and nobody did.
    bool SendMessage(std::string_view method, const std::any& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    /// SendMessage on this object and each of its ancestors.
    bool SendMessageUpwards(std::string_view method, const std::any& arg = {},
                            SendMessageOptions options = SendMessageOptions::RequireReceiver);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    /// A copy's start: the original's name, shared.
    explicit GameObject(const SharedText& name) : name_(name), tag_(untagged()) {}
    static const SharedText& untagged();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (auto& ch : children_) ch->collectInChildren(out, includeInactive);
    }
    bool deliverMessage(std::string_view method, const std::any& arg);
    bool computeActiveInHierarchy() const;

    // The first three fill the base's padding. What passes over objects read every frame lies
    // in the first two cache lines of the pool slot: the active state and the name and tag of
    // what a ray hit in the first, the transform with the parent link and layer in the second.
    bool activeSelf_ = true;
    bool isTemplate_ = false;
    bool destroyPending_ = false;
    // activeInHierarchy() as last worked out (low bit), and the hierarchy epoch it holds for.
    mutable uint64_t activeState_ = 0;
    // Names and tags are shared with the template an object was copied from.
    SharedText name_;
    SharedText tag_;
    Scene* scene_ = nullptr;
    World* world_ = nullptr;
    Transform transform_{*this};  // holds the parent link
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    static inline uint64_t hierarchyEpoch_ = 1;
};

// Here, where the hierarchy is known: a crowd asks for positions thousands of times a frame,
// mostly of objects at the root of the scene.
inline Vector3 Transform::position() const {
    settle();
    const GameObject* p = parent_;
    return p ? p->transform_.TransformPoint(localPosition_) : localPosition_;
}

// Reads and writes of a root object's world pose are its local pose: inline, with no call and no
// walk. The parts for a child do what they did before, after the same settle and touch.
inline Quaternion Transform::rotation() const {
    settle();
    return parent_ ? chainRotation() : localRotation_;
}

inline void Transform::setPosition(Vector3 p) {
    settle();
    touch();
    if (!p.isFinite()) return;
    localPosition_ = parent_ ? localPositionOf(p) : p;
}

inline void Transform::setRotation(Quaternion q) {
    settle();
    touch();
    localRotation_ = parent_ ? localRotationOf(q) : q.normalized();
}

inline void Transform::setUpTurn(float sinHalf, float cosHalf) {
    settle();
    touch();
    localRotation_ =
        parent_ ? localRotationOf(Quaternion(0, sinHalf, 0, cosHalf)) : Quaternion::UpTurn(sinHalf, cosHalf);
}

// Inline as well, so that the pose stays in registers: a caller that copies it on whole (a sync
// of moved colliders) would otherwise read it back from memory just written field by field,
// which waits until those writes are done.
[[gnu::always_inline]] inline void Transform::worldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    settle();
    Vector3 p = localPosition_;
    Quaternion q = localRotation_;
    Vector3 s = localScale_;
    for (const GameObject* o = parent_; o; o = o->parent()) {
        const Transform& t = o->transform_;
        t.settle();
        p = t.localPosition_ + t.localRotation_ * Vector3::Scale(t.localScale_, p);
        q = t.localRotation_ * q;
        s = Vector3::Scale(t.localScale_, s);
    }
    position = p;
    rotation = q;
    scale = s;
}

class RoutineHandle;
class Routine;

/// Base of every behaviour attached to an object. Hooks follow the frame order in docs/engine.md.
class Component : public Object {
public:
    ~Component() override;
    virtual const TypeInfo& typeInfo() const = 0;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    const std::string& name() const { return gameObject_->name(); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

    template <class T>
    T* GetComponent() const {
        return gameObject_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return gameObject_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return gameObject_->GetComponentInParent<T>(includeInactive);
    }

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& routine);
    void StopAllCoroutines();
    /// Calls the bindable operation `method` of this component after `delay` s of game time.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float interval);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts, delivered by the physics platform.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    /// The animator's inverse-kinematics pass, once per layer that has it on.
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
    /// Extra members for the dump (platform state that is not a reflected field).
    virtual void dumpExtra(Value& /*out*/) const {}
    /// Reflected fields were written from outside the game's code at run time (`horde sim`'s
    /// set), for components that act only when their fields change.
    virtual void fieldsWritten() {}

    /// Asks for the memory the component's next hook call will read. A pass over many components
    /// calls it a few components ahead, once the component's first kPrefetchLead bytes (the base
    /// and the first members, where a type keeps what its own prefetch reads) have arrived. A
    /// hint only: nothing may come of it but speed.
    virtual void prefetch() const { prefetchLines(gameObject_, GameObject::kFrameBytes); }
    static constexpr size_t kPrefetchLead = 192;

private:
    friend class GameObject;
    friend class World;
    friend class DocumentBuilder;
    // Ordered to pack: the first member fills the base's padding, the flags leave room for a
    // subclass's first small fields.
    int32_t typeSlot_ = -1;  // place in the world's list of the type listedType_
    GameObject* gameObject_ = nullptr;
    int32_t hookIndex_[4] = {-1, -1, -1, -1};     // place in each per-frame hook's list (world.h)
    uint64_t created_ = 0;                        // creation order in its world
    const std::type_info* listedType_ = nullptr;  // its C++ type (typeid is gone in ~Component)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyed_ = false;
    bool listed_ = false;  // in the world's update lists
};

inline void Transform::touch() const { ObjectTable::touch(slot_); }

}  // namespace horde
