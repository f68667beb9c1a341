/*
 * Binds a controller and a humanoid rig to an object, advances one small state machine per
 * controller layer and turns the result into bone rotations. Each evaluate call takes up a waiting
 * controller, refreshes the rig, steps the layers, marks a pose as pending, moves the root, then
 * runs the IK pass and last the events. Bone writes are deferred: flushPose samples and blends the
 * clips when the pose is needed, so state logic and bone output meet in layers_ and the pending
 * flag. Setters may be called between frames; they write params_, which the transition search
 * reads on the next step. Behaviours, IK callbacks and event receivers run game code in the middle
 * of this, so controller switches and rebinds asked for meanwhile are put off until the next
 * evaluate.
 */
#include "platform/animation/animator.h"

#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/controller.h"
#include "platform/animation/rig_document.h"
#include "platform/animation/two_bone_ik.h"

namespace horde {

HORDE_REGISTER(Animator, Component) {
    t.field("controller", &Animator::controller);
    // An empty path is allowed, since a controller may be given later in code. A path that names a
    // document is checked while the scene is read, so a broken one is reported against this field
    // rather than at the first bind.
    t.check([](const Animator& a, ReadContext& ctx) {
        if (!a.controller.empty())
            checkAnimationDocument(a.controller, &AnimationSystem::controllerProblem, "controller", ctx);
    });
    t.field("applyRootMotion", &Animator::applyRootMotion);
    t.field("speed", &Animator::speed);
    t.field("unscaledTime", &Animator::unscaledTime);
    // Parameters and layer weights by name and index, for scripts and bindings.
    t.operation<std::string, bool>("SetBool", [](Animator& a, const std::string& n, bool v) { a.SetBool(n, v); });
    t.operation<std::string, int>("SetInteger", [](Animator& a, const std::string& n, int v) { a.SetInteger(n, v); });
    t.operation<std::string, float>("SetFloat", [](Animator& a, const std::string& n, float v) { a.SetFloat(n, v); });
    t.operation<std::string>("SetTrigger", [](Animator& a, const std::string& n) { a.SetTrigger(n); });
    t.operation<std::string>("ResetTrigger", [](Animator& a, const std::string& n) { a.ResetTrigger(n); });
    t.operation<int, float>("SetLayerWeight", [](Animator& a, int layer, float w) { a.SetLayerWeight(layer, w); });
    t.note("Plays an animator controller on the humanoid rig of its object; see docs/animation.md.");
}

using PT = AnimatorControllerParameterType;

// The accumulator that the layers blend into, base layer first. It starts at identity and zero
// offset, so a bone no layer poses stands for its rest rotation once writePose multiplies the rest
// in.
struct Animator::Pose {
    std::array<Quaternion, kHumanBoneCount> rotation;  // relative to rest
    Vector3 hips;                                      // offset from rest
    BoneMask touched = 0;                              // bones some layer posed
    bool hipsMoved = false;
};

namespace {
// Scratch of the pose pass, reused by every animator (one thread; no game code runs between
// building a pose and writing it, so a nested evaluation cannot meet a half-built one).
struct PoseScratch {
    // The two arrays are indexed differently: `samples` by the channel number of the clip just
    // sampled, `layer` by bone. Entries of `layer` for bones outside the masks of the current
    // clips are left over from earlier use and must not be read.
    std::array<Quaternion, kHumanBoneCount> layer;
    std::array<Quaternion, kHumanBoneCount> samples;
};
PoseScratch& poseScratch() {
    static PoseScratch scratch;
    return scratch;
}

enum Callback { OnEnter, OnUpdate, OnExit };
constexpr int kMaxEventRepeats = 8;  // crossings per frame, for very long frames

template <class F>
void forEachBone(BoneMask m, F&& f) {
    // Visits the set bits from lowest to highest: for 0b1010 it calls f(1), clears that bit with m
    // & (m - 1), then calls f(3). An empty mask calls nothing. The mask is a copy, so f may change
    // the member it came from.
    while (m) {
        int b = std::countr_zero(m);
        m &= m - 1;
        f(b);
    }
}

const char* kindName(PT t) {
    switch (t) {
    case PT::Float: return "float";
    case PT::Int: return "int";
    case PT::Bool: return "bool";
    case PT::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

// 32-bit FNV-1a over the bytes of the name, so it is case sensitive. The result is reinterpreted
// as int and may be negative; a negative id is therefore not a sign of failure.
int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

Animator::Animator() = default;

Animator::~Animator() {
    // Drops a pose still pending instead of writing it, and takes this animator off the bones so
    // that none is left pointing at a destroyed object.
    releaseBones(false);
    // A negative index means the system does not hold this animator. The world or its system may
    // already be gone during teardown, hence the tests before remove.
    if (systemIndex_ >= 0)
        if (World* w = World::currentOrNull())
            if (auto* s = w->system<AnimationSystem>()) s->remove(*this);
}

void Animator::Awake() {
    // Skipped when a parameter call or setRuntimeController has bound already; binding again would
    // reset the parameters set before Awake.
    if (!bound_) bindController();
}

void Animator::OnEnable() {
    // Picks up a controller path that was changed since the last bind. A controller given at run
    // time takes precedence over the path and is kept, with its state, through a disable and
    // enable.
    if (bound_ && !runtimeControlled_ && controller != boundPath_) bindController();
    if (auto* s = World::current().system<AnimationSystem>()) s->add(*this);
}

void Animator::Rebind() {
    // evaluate and its helpers hold references into controller_ and layers_, which bindController
    // replaces. Clearing bound_ alone makes evaluate bind again at its start.
    if (evaluating_) {
        bound_ = false;  // next frame
        return;
    }
    runtimeControlled_ = false;
    bindController();
}

void Animator::OnDisable() {
    // Writes the last evaluated pose, so that the bones stay in it while the animator is disabled.
    if (pending) flushPose();
    if (auto* s = World::current().system<AnimationSystem>()) s->remove(*this);
}

// --- Binding --------------------------------------------------------------------------------

void Animator::setRuntimeController(std::shared_ptr<const AnimatorController> c) {
    // While this animator evaluates, what it reads must stay put: the switch waits for the next frame.
    pendingController_ = std::move(c);
    // A flag of its own, because null is a legitimate controller to set and so the pointer cannot
    // tell whether a switch is waiting.
    hasPendingController_ = true;
    if (!evaluating_) applyPendingController();
}

void Animator::applyPendingController() {
    hasPendingController_ = false;
    controller_ = std::move(pendingController_);
    // Set before binding: it makes bindController keep the controller just assigned instead of
    // loading the one at the path.
    runtimeControlled_ = true;
    bindController();
}

// Resets everything that depends on the controller: layer states, parameters and behaviour
// instances. A null controller leaves all of these empty, and evaluate then returns early. The rig
// binding is not touched.
void Animator::bindController() {
    if (pending) flushPose();  // the pose of the controller being replaced
    // An animator without a controller yet binds when one is given (added in code, then set).
    bound_ = runtimeControlled_ || !controller.empty();
    boundPath_ = controller;
    if (!runtimeControlled_) {
        controller_ = nullptr;
        if (!controller.empty())
            if (auto* s = World::current().system<AnimationSystem>()) controller_ = s->controller(controller);
    }
    layers_.clear();
    params_.clear();
    // Forces the first evaluation to look at the transitions, as the default values may already
    // satisfy one.
    paramsChanged_ = true;
    behaviours_.clear();
    behaviourStart_.clear();
    hasBehaviours_ = false;
    hasIKPass_ = false;
    if (!controller_) return;
    const AnimatorController& c = *controller_;
    for (auto& p : c.parameters) {
        // One 32-bit slot holds all kinds: floats are stored through setF, ints, bools and
        // triggers in `i`. Entries stay parallel to controller_->parameters, so an index is valid
        // for both.
        ParamValue v;
        if (p.type == PT::Float) v.setF(p.defaultFloat);
        else v.i = p.defaultInt;
        params_.push_back(v);
    }
    layers_.resize(c.layers.size());
    for (size_t i = 0; i < c.layers.size(); ++i) layers_[i].weight = c.layers[i].weight;
    for (auto& layer : c.layers)
        for (auto& state : layer.states) {
            // States are numbered across all layers, and each entry is where that state's
            // behaviours begin in the flat list. States with 2, 0 and 1 behaviours give the starts
            // 0, 2, 2 and, with the closing entry, 3; state 1 is empty because its start equals
            // the next one.
            behaviourStart_.push_back(static_cast<uint32_t>(behaviours_.size()));
            for (auto& b : state.behaviours) {
                // The controller is shared between animators, so each animator creates its own
                // instance and copies the prototype's fields into it. State kept in a behaviour is
                // therefore not shared.
                std::unique_ptr<StateMachineBehaviour> inst = b.type->create();
                CopyMap none;
                for (const FieldInfo* f : b.type->type->allFields())
                    f->copy(b.type->self(b.prototype.get()), b.type->self(inst.get()), none);
                behaviours_.push_back(std::move(inst));
            }
        }
    // The closing entry lets runBehaviours read the end of the last state as start[global + 1]
    // without a special case.
    behaviourStart_.push_back(static_cast<uint32_t>(behaviours_.size()));
    hasBehaviours_ = !behaviours_.empty();
    for (auto& layer : c.layers) hasIKPass_ = hasIKPass_ || layer.ikPass;
    pendingEvents_.reserve(8);
}

// The search is repeated when the remembered rig no longer resolves or, where none was found, when
// another rig has woken since. An object without a rig thus costs one comparison a frame rather
// than a search of its children.
[[gnu::always_inline]] inline void Animator::refreshRig() {
    if (rigSearched_ && (rigMemo_.get(rig_) || (!hadRig_ && rigsWokenAtSearch_ == HumanoidRig::wokenCount()))) return;
    bindRig();
}

void Animator::releaseBones(bool write) {
    if (write && pending) flushPose();
    pending = false;
    // Takes back only the bones that still name this animator's pose; a bone held by another
    // animator keeps its owner.
    forEachBone(mapped_, [&](int b) {
        if (Transform* t = boneTransform(b))
            if (t->deferredPose() == bonePose()) t->setDeferredPose(nullptr);
    });
}

void Animator::bindRig() {
    // Must come before the fields below are reset: flushing needs the old rig document, and
    // releasing walks the old mapped_ and handles.
    releaseBones(true);
    eagerPose_ = false;
    rigSearched_ = true;
    rigsWokenAtSearch_ = HumanoidRig::wokenCount();
    mapped_ = 0;
    posable_ = false;
    watchEpochSeen_ = 0;
    boneHandles_.fill(Handle{});
    rigDocument_ = nullptr;
    HumanoidRig* r = GetComponent<HumanoidRig>();
    if (!r) r = gameObject()->GetComponentInChildren<HumanoidRig>(true);
    rig_ = r;
    rigMemo_.forget();
    hadRig_ = r != nullptr;
    if (!r) return;
    rigDocument_ = r->sharedDocument();
    if (!rigDocument_) return;
    // A bone is mapped only when the rig has a transform for it and the rig document describes it,
    // so writePose can rely on a rest value for each mapped bone.
    for (int b = 0; b < kHumanBoneCount; ++b) {
        auto bone = static_cast<HumanBodyBones>(b);
        Transform* t = r->bone(bone);
        if (!t || !rigDocument_->find(bone)) continue;
        mapped_ |= BoneMask(1) << b;
        boneHandles_[b] = ObjectTable::handleOf(&t->gameObject());
        // A bone has room for one deferred pose. When another animator already holds it, reading
        // the bone would not flush this animator, so this one writes its pose at once on every
        // evaluation instead.
        if (!t->deferredPose()) t->setDeferredPose(bonePose());
        else if (t->deferredPose() != bonePose()) eagerPose_ = true;
    }
    dirty_ = mapped_;  // the first pose writes every bone
    hipsMoved_ = true;
    posable_ = mapped_ != 0;
}

// Bones are kept as handles and resolved on each use, so a destroyed bone comes back as null
// instead of a dangling pointer. Callers must test for it even when the bone is in mapped_.
Transform* Animator::boneTransform(int bone) const {
    Object* o = ObjectTable::resolve(boneHandles_[bone]);
    return o ? &static_cast<GameObject*>(o)->transform() : nullptr;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    refreshRig();
    int b = static_cast<int>(bone);
    if (b < 0 || b >= kHumanBoneCount || !(mapped_ & (BoneMask(1) << b))) return nullptr;
    return boneTransform(b);
}

bool Animator::isHuman() {
    refreshRig();
    return mapped_ != 0;
}

// --- Parameters -----------------------------------------------------------------------------

// Owners set the same few parameters every frame: a bound animator finds one with a probe of its
// controller's table, and only what the table cannot settle (binding, a missing id, a wrong kind
// to warn about) takes the long way, which decides the same.
[[gnu::always_inline]] inline int Animator::tableIndex(int id, PT wanted) const {
    if (bound_ && controller_)
        if (const AnimatorController::ParameterSlot* s = controller_->parameterSlot(id)) {
            // A trigger may be read or set as a bool, but a bool may not be used as a trigger:
            // that falls through to the slow path, which warns and refuses.
            const bool boolish = s->type == PT::Bool || s->type == PT::Trigger;
            if (s->type == wanted || (boolish && wanted == PT::Bool)) return s->index;
        }
    return -1;
}

[[gnu::always_inline]] inline int Animator::parameterIndex(int id, PT wanted, bool set) const {
    const int i = tableIndex(id, wanted);
    return i >= 0 ? i : parameterIndexSlow(id, wanted, set);
}

// The long way is the setter's last call, so the short one keeps nothing for it.
[[gnu::always_inline]] inline void Animator::setParameter(int id, PT wanted, int32_t bits) {
    // Index 0 is a valid parameter, so failure is a negative value and the test is >= 0.
    if (const int i = tableIndex(id, wanted); i >= 0) {
        setParam(i, bits);
        return;
    }
    setParameterSlow(id, wanted, bits);
}

[[gnu::noinline]] void Animator::setParameterSlow(int id, PT wanted, int32_t bits) {
    if (const int i = parameterIndexSlow(id, wanted, true); i >= 0) setParam(i, bits);
}

// Binds first if needed, so parameters can be set before Awake. Returns -1 for an unknown id or a
// wrong kind; setters then do nothing and getters return false or zero. Warnings are keyed by the
// controller and the id or the name and kind, so a call made every frame does not flood the log.
int Animator::parameterIndexSlow(int id, PT wanted, bool set) const {
    if (!bound_) bindNow();
    if (!controller_) return -1;
    int i = controller_->findParameter(id);
    if (i < 0) {
        if (controller_->firstWarning("missing " + std::to_string(id)))
            Log::Warning("Animator on " + gameObject()->path() + ": parameter with id " + std::to_string(id) +
                         " does not exist in " + controller_->source);
        return -1;
    }
    PT type = controller_->parameters[i].type;
    // Bool and trigger count as one family here, but the test below accepts a mismatch only when a
    // bool was asked for: SetBool on a trigger passes, SetTrigger on a bool does not.
    bool boolish = (type == PT::Bool || type == PT::Trigger) && (wanted == PT::Bool || wanted == PT::Trigger);
    if (type != wanted && !(boolish && wanted == PT::Bool)) {
        const std::string& name = controller_->parameters[i].name;
        if (controller_->firstWarning("kind " + name + kindName(wanted)))
            Log::Warning("Animator on " + gameObject()->path() + ": parameter '" + name + "' is a " + kindName(type) +
                         ", not a " + kindName(wanted) + (set ? "; not set" : ""));
        return -1;
    }
    return i;
}

void Animator::SetBool(int id, bool value) { setParameter(id, PT::Bool, value ? 1 : 0); }
void Animator::SetInteger(int id, int value) { setParameter(id, PT::Int, value); }
void Animator::SetFloat(int id, float value) {
    // A NaN or infinite value is ignored and the parameter keeps its former one. A finite value
    // travels as its bit pattern, so floats and ints share one setter.
    if (std::isfinite(value)) setParameter(id, PT::Float, std::bit_cast<int32_t>(value));
}
void Animator::SetTrigger(int id) { setParameter(id, PT::Trigger, 1); }
void Animator::ResetTrigger(int id) { setParameter(id, PT::Trigger, 0); }
bool Animator::GetBool(int id) const {
    int i = parameterIndex(id, PT::Bool, false);
    return i >= 0 && params_[i].i != 0;
}
int Animator::GetInteger(int id) const {
    int i = parameterIndex(id, PT::Int, false);
    return i >= 0 ? params_[i].i : 0;
}
float Animator::GetFloat(int id) const {
    int i = parameterIndex(id, PT::Float, false);
    return i >= 0 ? params_[i].f() : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
    if (!bound_) bindNow();
    return controller_ && controller_->findParameter(StringToHash(name)) >= 0;
}

// --- Layers ---------------------------------------------------------------------------------

int Animator::GetLayerIndex(std::string_view name) const {
    if (!bound_) bindNow();
    if (!controller_) return -1;
    int h = StringToHash(name);
    // The hash rejects nearly all layers cheaply; the name is compared as well because two names
    // can share a hash.
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].hash == h && controller_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Animator::GetLayerName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < layerCount() ? controller_->layers[layer].name : none;
}

void Animator::warnNoLayer(int layer) const {
    if (controller_ && controller_->firstWarning("layer " + std::to_string(layer)))
        Log::Warning("Animator on " + gameObject()->path() + ": no layer " + std::to_string(layer) + " in " +
                     controller_->source);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    // The base layer counts as full weight whatever is stored for it, as poseLayer and dumpExtra
    // also treat it.
    return layer == 0 ? 1.0f : layers_[layer].weight;
}

AnimatorStateInfo Animator::stateInfo(int layerIndex, int state, float time) const {
    AnimatorStateInfo info;
    if (!controller_ || state < 0) return info;
    const ControllerState& s = controller_->layers[layerIndex].states[state];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.normalizedTime = time;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& l = layers_[layer];
    // Before the first evaluation a layer has no state yet (negative), so the default state it is
    // going to start in is reported.
    int state = l.state >= 0 ? l.state : controller_->layers[layer].defaultState;
    return stateInfo(layer, state, l.time);
}

AnimatorStateInfo Animator::GetPreviousAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& l = layers_[layer];
    // Outside a blend there is no outgoing state, and the current one is returned instead.
    return l.source >= 0 ? stateInfo(layer, l.source, l.sourceTime) : GetCurrentAnimatorStateInfo(layer);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].source >= 0;
}

// --- State machines -------------------------------------------------------------------------

void Animator::runBehaviours(int layerIndex, int state, float time, int which) {
    // Turns a layer and state into the numbering of behaviourStart_. With 3 states in layer 0,
    // state 1 of layer 1 is 3 + 1 = 4.
    int global = state;
    for (int i = 0; i < layerIndex; ++i) global += static_cast<int>(controller_->layers[i].states.size());
    uint32_t begin = behaviourStart_[global], end = behaviourStart_[global + 1];
    if (begin == end) return;
    AnimatorStateInfo info = stateInfo(layerIndex, state, time);
    // A behaviour is game code and may destroy the animator. The reference is tested after each
    // call, before behaviours_ is touched again.
    Ref<Animator> self(this);
    for (uint32_t i = begin; i < end; ++i) {
        StateMachineBehaviour* b = behaviours_[i].get();
        if (which == OnEnter) b->OnStateEnter(*this, info, layerIndex);
        else if (which == OnUpdate) b->OnStateUpdate(*this, info, layerIndex);
        else b->OnStateExit(*this, info, layerIndex);
        if (!self) return;
    }
}

// Expects the layer's state and time to be set already. `fresh` makes queueEvents include events
// lying exactly at the start time, and `quiet` is cleared because this state's transitions have
// not been looked at yet.
void Animator::enterState(int layerIndex, int state) {
    layers_[layerIndex].fresh = true;
    layers_[layerIndex].quiet = false;
    callBehaviours(layerIndex, state, layers_[layerIndex].time, OnEnter);
}

void Animator::startTransition(int layerIndex, int transition) {
    const ControllerTransition& t = controller_->layers[layerIndex].transitions[transition];
    // Taking a transition uses up the triggers among its own conditions. Other triggers stay set,
    // and so can fire a later transition.
    for (const ControllerCondition& c : t.conditions)
        if (controller_->parameters[c.parameter].type == PT::Trigger) setParam(c.parameter, 0);
    Layer& l = layers_[layerIndex];
    // The outgoing state and time are saved before being overwritten; they feed the blend or the
    // exit callback below.
    int from = l.state;
    float fromTime = l.time;
    l.state = t.to;
    l.time = t.offset;
    // With a duration the old state lives on as the source, and its exit is called when the blend
    // ends in advanceSource. Without one both callbacks run here, so in either case the new state
    // is entered before the old one is exited.
    if (t.duration > 0) {
        l.source = from;
        l.sourceTime = fromTime;
        l.elapsed = 0;
        l.duration = t.duration;
        enterState(layerIndex, t.to);
    } else {
        l.source = -1;
        enterState(layerIndex, t.to);
        callBehaviours(layerIndex, from, fromTime, OnExit);
    }
}

namespace {

/// Normalised state times stay finite and where a float still tells frames apart: a huge speed
/// would otherwise reach infinity, and infinity less its floor is NaN.
constexpr float kMaxStateTime = 1e6f;

float advanced(float time, float by) {
    float t = time + by;
    // Comparing t with itself is false only for NaN, which restarts at 0. Clamping would not catch
    // it, as comparisons with NaN are false.
    return t == t ? Mathf::Clamp(t, -kMaxStateTime, kMaxStateTime) : 0.0f;
}

}  // namespace

// The speed parameter is read afresh on each call, so changing it takes effect on the next step. A
// zero rate holds the playhead, a negative one runs it backwards.
inline float Animator::rate(const ControllerState& s) const {
    return s.speedParameter >= 0 ? s.rate * params_[s.speedParameter].f() : s.rate;
}

// Most layers, most frames, only move their playhead: what does more (a first frame, events, a
// blend, a look at the transitions, behaviours) is in the calls below, in the order it runs.
[[gnu::always_inline]] inline void Animator::updateLayer(int li, float dt, bool paramsSteady) {
    const ControllerLayer& cl = controller_->layers[li];
    // A negative state marks a layer that has not run since the controller was bound.
    if (layers_[li].state < 0) startLayer(li);
    Layer& l = layers_[li];
    const ControllerState& st = cl.states[l.state];
    const float prev = l.time;
    l.time = advanced(l.time, dt * rate(st));
    const bool fresh = l.fresh;
    l.fresh = false;
    // Events need forward movement: a paused or reversed state queues none. They are queued for
    // the state that was playing at the start of the step, before a transition can replace it.
    if (!st.events.empty() && l.time > prev) queueEvents(st, prev, l.time, fresh);
    // A blend runs to its end before the next transition is considered. Conditions read the
    // parameters alone, so a state found quiet stays so while they stand.
    if (l.source >= 0) {
        advanceSource(li, dt);  // may end the blend, and run behaviours: the layer is read again
        // When the blend ended in this very step, the search for the next transition follows at
        // once instead of a frame later.
        if (layers_[li].source < 0 && !(layers_[li].quiet && paramsSteady && !paramsChanged_)) lookForTransition(li);
    } else if (!(l.quiet && paramsSteady && !paramsChanged_)) {
        lookForTransition(li);
    }
    if (hasBehaviours_) updateBehaviours(li);
}

void Animator::startLayer(int li) {
    const int state = controller_->layers[li].defaultState;
    layers_[li].state = state;
    layers_[li].time = 0;
    enterState(li, state);
}

void Animator::queueEvents(const ControllerState& st, float prev, float time, bool fresh) {
    // Events of the playing state that the playhead reached this frame, once per loop; a
    // state's first frame includes its start.
    for (const ControllerEvent& e : st.events) {
        int count;
        if (st.loop) {
            // Counts loop crossings between prev and time. An event at 0.25 with the playhead
            // going from 0.9 to 2.3 gives floor(2.05) - floor(0.65) = 2, the crossings at 1.25 and
            // 2.25. On a fresh state at 0, an event at 0 gives floor(0.1) - (ceil(0) - 1) = 1 for
            // a step to 0.1, where the plain floor would miss it.
            double below = fresh ? std::ceil(prev - e.time) - 1 : std::floor(prev - e.time);
            count = Mathf::SaturateToInt(std::floor(time - e.time) - below);
        } else {
            // The playhead of a state that does not loop passes an event once, when the event lies
            // after prev (or at it on the first frame) and not beyond time.
            count = (fresh ? prev <= e.time : prev < e.time) && e.time <= time ? 1 : 0;
        }
        for (int k = 0; k < count && k < kMaxEventRepeats; ++k) {
            // Stores a pointer to the name inside the controller, not a copy. It stays good until
            // delivery because a controller switch is put off while this animator evaluates.
            pendingEvents_.push_back(&e.function);
            eventsQueued_ = true;
        }
    }
}

void Animator::advanceSource(int li, float dt) {
    Layer& l = layers_[li];
    // The outgoing state keeps playing during the blend. Its playhead uses its own rate, while
    // `elapsed` counts the step as it is, so a state's speed does not change the length of the
    // blend.
    l.sourceTime = advanced(l.sourceTime, dt * rate(controller_->layers[li].states[l.source]));
    l.elapsed += dt;
    if (l.elapsed >= l.duration) {
        int s = l.source;
        // The source is cleared before the exit callback, so a behaviour asking IsInTransition
        // there already gets false.
        l.source = -1;
        callBehaviours(li, s, l.sourceTime, OnExit);
    }
}

// Takes the first transition, in the state's list order, whose exit time is reached and whose
// conditions all hold; later ones are not considered that frame. One without conditions passes as
// soon as its exit time allows.
void Animator::lookForTransition(int li) {
    const ControllerLayer& cl = controller_->layers[li];
    const Layer& l = layers_[li];
    bool timed = false;  // a transition waits for an exit time
    int due = -1;
    for (int ti : cl.states[l.state].transitions) {
        const ControllerTransition& t = cl.transitions[ti];
        timed = timed || t.exitTime >= 0;
        // State time is not wrapped for loops, so an exit time of 0.9 stays reached at 1.2 or 5.1.
        // A negative exit time means there is none.
        if (t.exitTime >= 0 && l.time < t.exitTime) continue;
        bool pass = true;
        for (const ControllerCondition& c : t.conditions) {
            const ParamValue& p = params_[c.parameter];
            float v = controller_->parameters[c.parameter].type == PT::Float ? p.f() : static_cast<float>(p.i);
            switch (c.op) {
            case ControllerCondition::Op::If: pass = p.i != 0; break;
            case ControllerCondition::Op::IfNot: pass = p.i == 0; break;
            case ControllerCondition::Op::Greater: pass = v > c.threshold; break;
            case ControllerCondition::Op::Less: pass = v < c.threshold; break;
            case ControllerCondition::Op::Equals: pass = p.i == Mathf::SaturateToInt(c.threshold); break;
            case ControllerCondition::Op::NotEqual: pass = p.i != Mathf::SaturateToInt(c.threshold); break;
            }
            if (!pass) break;
        }
        if (!pass) continue;
        due = ti;
        break;
    }
    // A state whose transitions depend on parameters alone can be skipped until one changes. An
    // exit time is reached by the passing of time, so a state with such a transition seen in this
    // search is looked at again each frame.
    if (due >= 0) startTransition(li, due);
    else layers_[li].quiet = !timed;
}

void Animator::updateBehaviours(int li) {
    Layer& l = layers_[li];
    // Copied before the callbacks, so that the outgoing state's update is decided by the layer as
    // it stood before the first one ran.
    int state = l.state, source = l.source;
    float time = l.time, sourceTime = l.sourceTime;
    callBehaviours(li, state, time, OnUpdate);
    if (source >= 0) callBehaviours(li, source, sourceTime, OnUpdate);
}

// --- Pose -----------------------------------------------------------------------------------

void Animator::poseLayer(int li, const Layer& l, Pose& pose) const {
    const ControllerLayer& cl = controller_->layers[li];
    float weight = li == 0 ? 1.0f : l.weight;
    if (weight <= 0 || l.state < 0) return;
    // Maps state time to a clip position. Looping, 2.25 becomes 0.25 and -0.25 becomes 0.75;
    // otherwise the time is held between 0 and 1, so a finished state stays on its last frame.
    auto phase = [](const ControllerState& s, float t) { return s.loop ? t - std::floor(t) : Mathf::Clamp01(t); };
    const ControllerState& cur = cl.states[l.state];
    const ControllerState* src = l.source >= 0 ? &cl.states[l.source] : nullptr;
    const Clip* curClip = cur.clip;
    const Clip* srcClip = src ? src->clip : nullptr;
    const float f = l.blend();
    if (!curClip && !srcClip) return;

    PoseScratch& scratch = poseScratch();
    auto& layer = scratch.layer;
    auto& samples = scratch.samples;
    BoneMask srcMask = 0, curMask = 0;
    // Both start from the offset beneath, so the side of the blend that has no clip contributes
    // what the lower layers gave.
    Vector3 srcHips = pose.hips, curHips = pose.hips;
    bool hips = false;
    if (srcClip) {
        srcClip->sample(phase(*src, l.sourceTime), samples.data(), &srcHips);
        const auto& ch = srcClip->channels();
        for (size_t c = 0; c < ch.size(); ++c) layer[ch[c]] = samples[c];
        srcMask = srcClip->boneMask();
        hips = srcClip->movesHips();
    }
    if (curClip) {
        curClip->sample(phase(cur, l.time), samples.data(), &curHips);
        const auto& ch = curClip->channels();
        // With no outgoing clip and the blend complete, the samples are the layer pose as they
        // are, and the interpolation per bone is saved.
        if (!srcClip && f >= 1) {
            for (size_t c = 0; c < ch.size(); ++c) layer[ch[c]] = samples[c];
        } else {
            for (size_t c = 0; c < ch.size(); ++c) {
                int b = ch[c];
                // A bone the outgoing clip does not move starts from the pose beneath, so it eases
                // in rather than jumping. At f = 0.25 it has gone a quarter of the way to the new
                // clip.
                Quaternion from = (srcMask >> b) & 1u ? layer[b] : pose.rotation[b];
                layer[b] = nlerp(from, samples[c], f);
            }
        }
        curMask = curClip->boneMask();
        hips = hips || curClip->movesHips();
    }
    // Bones only the outgoing state moves fade back to the pose beneath.
    forEachBone(srcMask & ~curMask, [&](int b) { layer[b] = nlerp(layer[b], pose.rotation[b], f); });

    // Cuts the layer down to bones that a clip moves, the layer's mask admits and the rig has.
    // This also keeps stale entries of the scratch out of the pose.
    BoneMask touched = (srcMask | curMask) & cl.mask & mapped_;
    pose.touched |= touched;
    if (cl.blending == LayerBlending::Override) {
        if (weight >= 1) forEachBone(touched, [&](int b) { pose.rotation[b] = layer[b]; });
        else forEachBone(touched, [&](int b) { pose.rotation[b] = nlerp(pose.rotation[b], layer[b], weight); });
    } else {
        // An additive layer scales its rotation from identity by the weight and multiplies it onto
        // the pose beneath, so weight 0.5 adds about half the turn. Normalising stops rounding
        // errors from building up over the layers.
        forEachBone(touched, [&](int b) {
            pose.rotation[b] = (pose.rotation[b] * nlerp(Quaternion::identity(), layer[b], weight)).normalized();
        });
    }
    if (hips && (cl.mask & boneBit(HumanBodyBones::Hips))) {
        pose.hipsMoved = true;
        Vector3 layerHips = Vector3::LerpUnclamped(srcHips, curHips, f);
        if (cl.blending == LayerBlending::Override) pose.hips = Vector3::LerpUnclamped(pose.hips, layerHips, weight);
        else pose.hips += layerHips * weight;
    }
}

// Root motion comes from the base layer alone; upper layers move bones but not the object. During
// a blend the velocities of both states are mixed, a state without a clip counting as standing
// still.
[[gnu::always_inline]] inline Vector3 Animator::baseRootVelocity() const {
    if (layers_.empty() || layers_[0].state < 0) return Vector3::zero();
    const ControllerLayer& cl = controller_->layers[0];
    const Layer& l = layers_[0];
    const ControllerState& cur = cl.states[l.state];
    const ControllerState* src = l.source >= 0 ? &cl.states[l.source] : nullptr;
    const Clip* curClip = cur.clip;
    const Clip* srcClip = src ? src->clip : nullptr;
    // Past this test, a layer with no outgoing state is sure to have a current clip, which the
    // next return relies on.
    if (!curClip && !srcClip) return Vector3::zero();
    // Without a blend the lerp below is 0 + (v - 0) * 1, which is 0 + v to the bit for every v.
    if (!src) return Vector3::zero() + curClip->rootVelocity * cur.speed;
    const float f = l.blend();
    Vector3 srcVel = srcClip ? srcClip->rootVelocity * src->speed : Vector3::zero();
    Vector3 curVel = curClip ? curClip->rootVelocity * cur.speed : Vector3::zero();
    return Vector3::LerpUnclamped(srcVel, curVel, f);
}

void Animator::flushPose() {
    // Cleared before the bones are written, because touching a bone is what asks for a pending
    // pose; left set, the writes could come back here.
    pending = false;
    if (!controller_ || !mapped_ || !rigDocument_) return;
    static Pose pose;  // one thread; writing a pose reads no other animator's
    pose.rotation.fill(Quaternion::identity());
    pose.hips = Vector3::zero();
    pose.touched = 0;
    pose.hipsMoved = false;
    // The pose is built from the live layers, or from posedLayers_ when those have moved on since
    // the pose became pending. A reader then gets the pose that was evaluated, not a half-advanced
    // one.
    const InlineVector<Layer, 2>& layers = posedFromLayers_ ? layers_ : posedLayers_;
    for (size_t i = 0; i < layers.size(); ++i) poseLayer(static_cast<int>(i), layers[i], pose);
    writePose(pose);
}

void Animator::writePose(const Pose& pose) {
    // Bones that no layer poses and that already hold their rest pose are left alone.
    const RigDocument& rig = *rigDocument_;
    // dirty_ holds the bones posed last time. One that was posed then but not now is still
    // included and, its rotation being identity, goes back to rest; after that it is left out.
    forEachBone((pose.touched | dirty_) & mapped_, [&](int b) {
        Transform* t = boneTransform(b);
        if (!t) return;
        // For a bone whose rest rotation is identity the product would change nothing, so it is
        // skipped.
        t->setLocalRotation((rig.identityRest >> b) & 1u ? pose.rotation[b] : rig.rest[b] * pose.rotation[b]);
    });
    dirty_ = pose.touched & mapped_;
    // The same rule as for dirty_: after the last pose that moved the hips, one more write with a
    // zero offset puts them back at rest.
    if ((pose.hipsMoved || hipsMoved_) && (mapped_ & boneBit(HumanBodyBones::Hips)))
        if (Transform* t = boneTransform(static_cast<int>(HumanBodyBones::Hips)))
            t->setLocalPosition(rig.hipsRest + pose.hips);
    hipsMoved_ = pose.hipsMoved;
}

// --- Frame ----------------------------------------------------------------------------------

void Animator::evaluate(float dt) {
    // Runs before anything below takes a reference into the controller or the layers, as binding
    // replaces both.
    if (hasPendingController_) applyPendingController();
    if (!bound_) bindController();
    if (!controller_) return;
    refreshRig();
    // Resets the flag on every way out, including the early returns after game code. Left set, it
    // would hold back later controller switches and rebinds.
    struct Evaluating {
        bool& flag;
        explicit Evaluating(bool& f) : flag(f) { flag = true; }
        ~Evaluating() { flag = false; }
    } evaluating(evaluating_);
    // Objects die at the end of the frame; the checks below only guard against game code run
    // from here (behaviours, the pass, events) doing something unexpected. `self` is taken just
    // before the first such code runs (it names this animator, alive till then), so an animator
    // without any does not read its handle.
    Ref<Animator> self;
    if (hasBehaviours_) self = this;
    // A NaN or infinite speed freezes playback instead of spreading into the state times and the
    // root position.
    float step = std::isfinite(speed) ? dt * speed : 0.0f;
    // Names left from an evaluation that stopped early are dropped unread, since they may point
    // into a controller that has been replaced.
    if (eventsQueued_) {
        pendingEvents_.clear();
        eventsQueued_ = false;
    }

    // A pose still pending is replaced below. Only behaviours (game code) could read a bone
    // while the layers advance, and they must find the pose as it was; so must a pose that
    // this evaluation does not replace.
    if (hasBehaviours_ || !posable_) keepPosedLayers();
    // Remembers whether parameters changed since the last evaluation, then clears the flag so that
    // it shows changes made during this one. updateLayer needs both: the first reopens quiet
    // states in all layers, the second lets a layer react to what an earlier layer's behaviour
    // just set.
    const bool paramsSteady = !paramsChanged_;
    paramsChanged_ = false;
    for (size_t i = 0; i < layers_.size(); ++i) {
        updateLayer(static_cast<int>(i), step, paramsSteady);
        // Tested between layers, since a behaviour of the last one may have destroyed this
        // animator and layers_ with it.
        if (hasBehaviours_ && !self) return;
    }
    // Changed while the layers looked (a trigger taken, a behaviour): each looks again next time.
    if (paramsChanged_)
        for (Layer& l : layers_) l.quiet = false;
    paramsChanged_ = false;

    // The pose of these layers is written when a bone is next read or written (at once for a
    // rig that shares bones with another animator).
    if (posable_) {
        posedFromLayers_ = true;
        pending = true;
        // The bones count as moved now (ObjectTable::touch), not when written: what keeps copies
        // of poses (a collider on a bone) looks at them and so has the pose written. Only bones
        // something watches are stamped: a rig without colliders costs nothing here.
        if (watchEpochSeen_ != ObjectTable::watchEpoch()) {
            // Rebuilt only when the set of watched objects has changed, so an ordinary frame walks
            // just the bones in the stored mask.
            watchedBones_ = 0;
            forEachBone(mapped_, [&](int b) {
                if (ObjectTable::watched(boneHandles_[b].slot)) watchedBones_ |= BoneMask(1) << b;
            });
            watchEpochSeen_ = ObjectTable::watchEpoch();
        }
        forEachBone(watchedBones_, [&](int b) { ObjectTable::touch(boneHandles_[b].slot); });
        if (eagerPose_) flushPose();
    }
    const Vector3 rootVelocity = baseRootVelocity();

    // Stored even when root motion is not applied. A velocity of 2 with dt 0.02 and speed 0.5
    // gives a step of 0.01 and a delta of 0.02.
    rootDelta_ = rootVelocity * step;
    // Comes before the IK pass, so goals in world space are solved from where the object ends up
    // this frame. A zero step leaves the transform unwritten.
    if (applyRootMotion && step != 0) transform().setPosition(transform().position() + deltaPosition());

    if (mapped_ && hasIKPass_)
        for (size_t i = 0; i < layers_.size(); ++i) {
            if (!controller_->layers[i].ikPass) continue;
            if (pending) flushPose();  // the pass starts from the pose
            self = this;
            runIKPass(static_cast<int>(i));
            if (!self) return;
            dirty_ = mapped_;  // the pass may have turned any bone
            hipsMoved_ = true;
        }

    // Events last, when the pose is complete; a receiver may change anything.
    if (!eventsQueued_) return;
    // Taken here because an animator without behaviours or an IK pass has not set it yet. After
    // each message it must be tested before the list is read again.
    self = this;
    for (size_t i = 0; i < pendingEvents_.size(); ++i) {
        gameObject()->SendMessage(*pendingEvents_[i], {}, SendMessageOptions::DontRequireReceiver);
        if (!self) return;
    }
    pendingEvents_.clear();
    eventsQueued_ = false;
}

// --- Inverse kinematics ---------------------------------------------------------------------

bool Animator::checkIKPass(const char* call) {
    if (inIKPass_) return true;
    if (!warnedIK_) {
        warnedIK_ = true;
        Log::Warning(std::string("Animator on ") + gameObject()->path() + ": " + call +
                     " is only valid during OnAnimatorIK; ignored");
    }
    return false;
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 p) {
    int g = static_cast<int>(goal);
    // An out of range goal or a position that is not finite is ignored, and the goal keeps what
    // was set earlier in the pass. The other setters follow the same pattern, with weights held
    // between 0 and 1.
    if (checkIKPass("SetIKPosition") && g >= 0 && g < 4 && p.isFinite()) goals_[g].position = p;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
    int g = static_cast<int>(goal);
    if (checkIKPass("SetIKPositionWeight") && g >= 0 && g < 4 && std::isfinite(w))
        goals_[g].positionWeight = Mathf::Clamp01(w);
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion q) {
    int g = static_cast<int>(goal);
    if (checkIKPass("SetIKRotation") && g >= 0 && g < 4) goals_[g].rotation = q.normalized();
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
    int g = static_cast<int>(goal);
    if (checkIKPass("SetIKRotationWeight") && g >= 0 && g < 4 && std::isfinite(w))
        goals_[g].rotationWeight = Mathf::Clamp01(w);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, Vector3 p) {
    int h = static_cast<int>(hint);
    if (checkIKPass("SetIKHintPosition") && h >= 0 && h < 4 && p.isFinite()) hints_[h].position = p;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float w) {
    int h = static_cast<int>(hint);
    if (checkIKPass("SetIKHintPositionWeight") && h >= 0 && h < 4 && std::isfinite(w))
        hints_[h].weight = Mathf::Clamp01(w);
}
void Animator::SetLookAtPosition(Vector3 p) {
    if (checkIKPass("SetLookAtPosition") && p.isFinite()) lookPosition_ = p;
}
void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    if (!checkIKPass("SetLookAtWeight")) return;
    // Unlike the goal weights, a value that is not finite counts as 0 here instead of leaving the
    // former one.
    auto c01 = [](float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; };
    lookWeight_ = c01(weight);
    lookBody_ = c01(body);
    lookHead_ = c01(head);
    lookEyes_ = c01(eyes);
    lookClamp_ = c01(clamp);
}
void Animator::SetBoneLocalRotation(HumanBodyBones bone, Quaternion q) {
    int b = static_cast<int>(bone);
    if (!checkIKPass("SetBoneLocalRotation") || b < 0 || b >= kHumanBoneCount || !(mapped_ & (BoneMask(1) << b)))
        return;
    // Replaces the bone's local rotation outright; the rest rotation is not multiplied in as it is
    // in writePose.
    if (Transform* t = boneTransform(b)) t->setLocalRotation(q);
}

void Animator::runIKPass(int layerIndex) {
    // Weights start at zero in each pass, so a goal or look target acts only in a pass whose
    // callbacks ask for it.
    goals_ = {};
    hints_ = {};
    lookWeight_ = 0;
    Ref<Animator> self(this);
    inIKPass_ = true;
    const auto& comps = gameObject()->components();
    // Walks by index and reads the size each time, because a callback may add components and an
    // iterator would not survive that.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->enabled()) continue;
        c->OnAnimatorIK(layerIndex);
        if (!self) return;
    }
    inIKPass_ = false;
    // Solved after all components have spoken, so the last one to set a goal wins and the order of
    // partial settings does not matter.
    solveIK();
}

// Turns the body and head towards the look target first and solves the limbs after. The spine
// carries the arms, so turning it later would pull the hands off their goals.
void Animator::solveIK() {
    using HB = HumanBodyBones;
    if (lookWeight_ > 0) {
        // A clamp of 0 allows the full 180 degrees, 0.5 allows 90 and 1 allows no turn at all.
        float maxAngle = 180.0f * (1.0f - lookClamp_);
        auto turn = [&](HB bone, float w) {
            Transform* t = GetBoneTransform(bone);
            if (!t || w <= 0) return;
            Vector3 dir = lookPosition_ - t->position();
            // A target lying on the bone gives no direction to turn to, so the bone is left as it
            // is.
            if (dir.sqrMagnitude() < 1e-8f) return;
            Quaternion rot = t->rotation();
            // The look axis is given in the bone's own space; turning it by the bone's world
            // rotation yields where it looks now, and `full` is the world rotation from there to
            // the target.
            Quaternion full = Quaternion::FromToRotation(rot * rigDocument_->lookAxis[static_cast<int>(bone)], dir);
            float angle = Quaternion::Angle(Quaternion::identity(), full);
            // Keeps the direction of the turn and shortens it: for 120 degrees with a limit of 90,
            // it goes 90 / 120 = 0.75 of the way.
            if (angle > maxAngle)
                full = angle > 0 ? Quaternion::Slerp(Quaternion::identity(), full, maxAngle / angle) : full;
            t->setRotation(Quaternion::Slerp(Quaternion::identity(), full, w) * rot);
        };
        const HB spine[] = {HB::Spine, HB::Chest, HB::UpperChest};
        // Counts the spine bones the rig really has, so a rig without an upper chest divides the
        // weight by two and then one, not starting from three.
        int count = 0;
        for (HB b : spine) count += GetBoneTransform(b) != nullptr;
        // Each spine bone takes its share of what is left, so the chain turns the body weight.
        for (HB b : spine)
            if (GetBoneTransform(b) && count > 0) turn(b, lookWeight_ * lookBody_ / static_cast<float>(count--));
        // The head follows the spine and the eyes follow the head, as each turn starts from the
        // rotation its parents have already given it.
        turn(HB::Head, lookWeight_ * lookHead_);
        turn(HB::LeftEye, lookWeight_ * lookEyes_);
        turn(HB::RightEye, lookWeight_ * lookEyes_);
    }
    struct Limb {
        HB upper, middle, end;
        bool arm;
    };
    // Indexed by the same number as goals_ and hints_, so the order of the rows must match the
    // values of AvatarIKGoal and AvatarIKHint.
    static const Limb limbs[4] = {{HB::LeftUpperLeg, HB::LeftLowerLeg, HB::LeftFoot, false},
                                  {HB::RightUpperLeg, HB::RightLowerLeg, HB::RightFoot, false},
                                  {HB::LeftUpperArm, HB::LeftLowerArm, HB::LeftHand, true},
                                  {HB::RightUpperArm, HB::RightLowerArm, HB::RightHand, true}};
    Vector3 forward = transform().forward();
    for (int g = 0; g < 4; ++g) {
        const IKGoalState& goal = goals_[g];
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
        Transform* u = GetBoneTransform(limbs[g].upper);
        Transform* m = GetBoneTransform(limbs[g].middle);
        Transform* e = GetBoneTransform(limbs[g].end);
        // A limb needs all three bones; when one is missing or destroyed, its goal is skipped and
        // the others are still solved.
        if (!u || !m || !e) continue;
        LimbGoal lg;
        lg.position = goal.position;
        lg.positionWeight = goal.positionWeight;
        lg.rotation = goal.rotation;
        lg.rotationWeight = goal.rotationWeight;
        lg.hint = hints_[g].position;
        lg.hintWeight = hints_[g].weight;
        lg.defaultBend = limbs[g].arm ? -forward : forward;  // elbows bend back, knees forward
        solveTwoBoneIK(*u, *m, *e, lg);
    }
}

// --- Dump -----------------------------------------------------------------------------------

void Animator::dumpExtra(Value& out) const {
    if (!controller_) return;
    Value params = Value::object();
    for (size_t i = 0; i < controller_->parameters.size(); ++i) {
        const ControllerParameter& p = controller_->parameters[i];
        // Bools and triggers are both written as true or false; a trigger shows true while no
        // transition has used it up.
        switch (p.type) {
        case PT::Float: params.set(p.name, params_[i].f()); break;
        case PT::Int: params.set(p.name, params_[i].i); break;
        default: params.set(p.name, params_[i].i != 0); break;
        }
    }
    Value layers = Value::array();
    for (size_t i = 0; i < layers_.size(); ++i) {
        const ControllerLayer& cl = controller_->layers[i];
        const Layer& l = layers_[i];
        Value lv = Value::object();
        lv.set("name", cl.name);
        lv.set("index", static_cast<int>(i));
        lv.set("weight", i == 0 ? 1.0f : l.weight);
        // A layer that has not run yet is shown in its default state, matching
        // GetCurrentAnimatorStateInfo.
        int state = l.state >= 0 ? l.state : cl.defaultState;
        lv.set("state", cl.states[state].name);
        lv.set("normalizedTime", l.time);
        if (l.source >= 0) {
            lv.set("from", cl.states[l.source].name);
            lv.set("blend", l.blend());
        }
        layers.push(std::move(lv));
    }
    out.set("parameters", std::move(params));
    out.set("layers", std::move(layers));
}

}  // namespace horde
