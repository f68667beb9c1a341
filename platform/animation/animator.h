// The animator: plays a controller (parameters, layers of states with clips, transitions on
// parameter conditions, clip events, state behaviours) on a humanoid rig, then runs the
// inverse-kinematics pass. Evaluated once a frame by the animation system after Update.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/humanoid.h"
#include "platform/animation/state_machine_behaviour.h"
#include "platform/engine.h"
#include "platform/engine/inline_vector.h"

namespace horde {

class AnimatorController;
class AnimationSystem;
struct ControllerState;
struct RigDocument;

/// Reads a controller document from text (`sourceName` names it in errors); null with `error`
/// set when the document is not valid.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view json, std::string_view sourceName,
                                                                  std::string& error);

/// What a layer is playing: a state, how far into it, and how long it lasts.
struct AnimatorStateInfo {
    int shortNameHash = 0;  // Animator::StringToHash of the state's name
    int fullPathHash = 0;   // of "LayerName.StateName"
    /// Loops played: 0..1 in the first, growing past 1 (a clip that does not loop holds its end).
    float normalizedTime = 0;
    float length = 0;  // seconds of one loop at speed 1
    float speed = 1;
    bool loop = false;
    /// True when `name` is the state's name or "LayerName.StateName".
    bool IsName(std::string_view name) const;
};

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

// The animator is its own bones' deferred pose: the flag that says a pose waits then lies in the
// lines an evaluation reads, beside the component's own, and needs no pointer back.
class Animator : public Component, private DeferredPose {
    HORDE_COMPONENT(Animator)
public:
    /// What an evaluation reads of an animator (what passes over many animators ask for ahead):
    /// its fields are ordered so that these lines follow the component's own.
    static constexpr Span kFrameSpan{64, 192};
    /// What an owner's update reads and sets (binding, layers, parameters) lies here: one line.
    static constexpr Span kOwnerSpan{192, 64};
    Animator();
    ~Animator() override;

    // `controller`, the asset path of the controller document, is declared last: it is read
    // only when binding, and the members an evaluation reads come first.
    /// Let the base layer's clips move and turn this object.
    bool applyRootMotion = false;
    /// Playback speed factor of every layer.
    float speed = 1;
    /// Play in real time, on while the time scale stops the game (a death that must be seen).
    bool unscaledTime = false;

    /// The id of a parameter, state or layer name (FNV-1a); ids spare string work per frame.
    static int StringToHash(std::string_view name);

    // Parameters. Unknown names and wrong kinds are warned about once per controller.
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    /// Sets a trigger; the first transition that fires on it consumes it.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    bool HasParameter(std::string_view name) const;

    // Layers.
    int layerCount() const {
        if (!bound_) bindNow();
        return static_cast<int>(layers_.size());
    }
    /// Index of the layer of that name, or -1.
    int GetLayerIndex(std::string_view name) const;
    const std::string& GetLayerName(int layer) const;
    /// The base layer (0) always plays at weight 1.
    void SetLayerWeight(int layer, float weight) {
        if (layer < 0 || layer >= layerCount()) return warnNoLayer(layer);
        if (!std::isfinite(weight)) return;
        const float w = Mathf::Clamp01(weight);
        // Set every frame to what it holds by many owners: an unchanged weight leaves the line clean.
        if (sameBits(w, layers_[layer].weight)) return;
        keepPosedLayers();
        layers_[layer].weight = w;
    }
    float GetLayerWeight(int layer) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state being blended out while IsInTransition; else the current state.
    AnimatorStateInfo GetPreviousAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // The rig.
    /// The object of a humanoid bone, or nullptr when the rig lacks it or there is no rig.
    Transform* GetBoneTransform(HumanBodyBones bone);
    bool isHuman();
    /// How far the base layer's clips moved and turned the object in the last evaluation
    /// (the built-in clips do not turn).
    Vector3 deltaPosition() const { return transform().rotation() * rootDelta_; }
    Quaternion deltaRotation() const { return Quaternion::identity(); }

    // The inverse-kinematics pass: valid inside Component::OnAnimatorIK, ignored with a warning
    // elsewhere. Goals and rotations are in world space; weights 0..1.
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKHintPosition(AvatarIKHint hint, Vector3 position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    void SetLookAtPosition(Vector3 position);
    /// Overall weight, then the shares of the spine, the head and the eyes; `clamp` 0 lets
    /// the look turn freely, 1 not at all (0.5: up to 90 degrees).
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    /// Sets a bone's local rotation now; the next evaluation poses it again.
    void SetBoneLocalRotation(HumanBodyBones bone, Quaternion localRotation);
    /// What the last inverse-kinematics pass asked for (zero weights for goals it left alone).
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[index(goal)].position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return goals_[index(goal)].rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[index(goal)].positionWeight; }
    Vector3 GetIKHintPosition(AvatarIKHint hint) const { return hints_[index(hint)].position; }
    float GetIKHintPositionWeight(AvatarIKHint hint) const { return hints_[index(hint)].weight; }
    Vector3 GetLookAtPosition() const { return lookPosition_; }

    /// Reads `controller` again after it was changed (also done when the animator is enabled),
    /// and starts every layer over in its default state.
    void Rebind();
    /// Plays a controller made in code (tests, tools), replacing `controller`.
    void setRuntimeController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* runtimeController() const { return controller_.get(); }

    /// One frame of `dt` seconds: state machines, pose, inverse kinematics, events.
    void evaluate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void dumpExtra(Value& out) const override;

private:
    struct Layer {
        int state = -1;   // -1 until the layer first plays
        float time = 0;   // normalised time of the current state
        int source = -1;  // the state being blended out, or -1
        float sourceTime = 0;
        float elapsed = 0, duration = 0;
        float weight = 1;
        bool fresh = false;  // the current state has not advanced yet
        // The last look at the state's transitions found none due and none that time alone
        // could make due: while no parameter changes, none is.
        bool quiet = false;
        /// How far the transition from `source` has come, 0..1 (1 without one).
        float blend() const { return source >= 0 ? Mathf::Clamp01(duration > 0 ? elapsed / duration : 1.0f) : 1.0f; }
    };
    struct IKGoalState {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0, rotationWeight = 0;
    };
    struct IKHintState {
        Vector3 position;
        float weight = 0;
    };
    struct Pose;

    void bindController();
    /// Binds from a const call (binding is not observable as a change of the animator).
    void bindNow() const { const_cast<Animator*>(this)->bindController(); }
    void warnNoLayer(int layer) const;
    void applyPendingController();
    void bindRig();
    /// Index of the parameter `id` if it has the wanted kind, else -1 (warned about once).
    int parameterIndex(int id, AnimatorControllerParameterType wanted, bool set) const;
    int parameterIndexSlow(int id, AnimatorControllerParameterType wanted, bool set) const;
    /// What the controller's table alone says of parameterIndex: the index, or -1 to go the long way.
    int tableIndex(int id, AnimatorControllerParameterType wanted) const;
    /// Sets a parameter of the wanted kind to `bits`, as the setters do.
    void setParameter(int id, AnimatorControllerParameterType wanted, int32_t bits);
    void setParameterSlow(int id, AnimatorControllerParameterType wanted, int32_t bits);
    /// `paramsSteady`: no parameter changed since the layers last looked at their transitions.
    void updateLayer(int layerIndex, float dt, bool paramsSteady);
    // The parts of updateLayer that most frames skip.
    void startLayer(int layerIndex);
    void queueEvents(const ControllerState& state, float prev, float time, bool fresh);
    void advanceSource(int layerIndex, float dt);
    void lookForTransition(int layerIndex);
    void updateBehaviours(int layerIndex);
    /// Normalised time per second of a state, with its speed parameter.
    float rate(const ControllerState& state) const;
    void startTransition(int layerIndex, int transition);
    /// Stores a parameter's value, noting whether it changed.
    void setParam(int i, int32_t bits) {
        paramsChanged_ |= params_[i].i != bits;
        params_[i].i = bits;
    }
    void enterState(int layerIndex, int state);
    void callBehaviours(int layerIndex, int state, float time, int which) {
        if (hasBehaviours_) runBehaviours(layerIndex, state, time, which);  // most have none
    }
    void runBehaviours(int layerIndex, int state, float time, int which);
    AnimatorStateInfo stateInfo(int layerIndex, int state, float time) const;
    void poseLayer(int layerIndex, const Layer& layer, Pose& pose) const;
    Vector3 baseRootVelocity() const;
    /// Builds the pose of the layers as the last evaluation left them and writes it to the bones.
    void flushPose();
    /// Keeps the pending pose's layers apart before layers_ change.
    void keepPosedLayers() {
        if (pending && posedFromLayers_) {
            posedLayers_ = layers_;
            posedFromLayers_ = false;
        }
    }
    // The pose is built and written only when something reads or writes a bone: an evaluation
    // keeps its layers and marks the pose pending.
    void flush() override { flushPose(); }
    DeferredPose* bonePose() { return this; }
    void writePose(const Pose& pose);
    /// Lets go of the bones' deferred pose (this animator's), writing it first if asked.
    void releaseBones(bool write);
    void runIKPass(int layerIndex);
    void solveIK();
    bool checkIKPass(const char* call);
    template <class E>
    static size_t index(E e) {
        return std::min<size_t>(static_cast<size_t>(e), 3);
    }
    Transform* boneTransform(int bone) const;
    /// Looks for the rig again when it is gone or when a rig has woken since the last look.
    void refreshRig();

    // What an evaluation reads and sets every frame comes first, in the three lines after the
    // component's own (kFrameSpan): after the pending flag and the public fields, the flags only
    // an evaluation reads, the rig memo, the bone marks and the root's motion; the layers; the
    // parameters, the binding and the controller. What an owner's update reads and sets lies in
    // the third (kOwnerSpan): the binding, the controller, the layers' count and the second
    // layer's weight (the base layer's is always 1), and the parameters. Then what rebinding,
    // events, the IK pass and writing a pose use.
    bool runtimeControlled_ = false;
    bool evaluating_ = false;
    bool hasPendingController_ = false;
    bool rigSearched_ = false;
    bool posedFromLayers_ = false;       // the pending pose is that of layers_ as they stand
    bool eagerPose_ = false;             // some bone already defers another animator's pose: write at once
    bool hadRig_ = false;                // the last look found a rig
    OwnedRefMemo<HumanoidRig> rigMemo_;  // rig_, resolved; forgotten when bindRig sets rig_
    BoneMask watchedBones_ = 0;          // mapped bones whose stamps some system reads (ObjectTable::watched)
    uint32_t watchEpochSeen_ = 0;        // ObjectTable::watchEpoch() when watchedBones_ was worked out
    Vector3 rootDelta_;                  // in the object's own axes
    BoneMask mapped_ = 0;
    // Inline room for a character's usual few layers and parameters: read every frame, they
    // sit beside the rest of the animator. The layers end in the owner's line.
    InlineVector<Layer, 2> layers_;
    // One value per parameter: a float's bits, or an int, bool or trigger (a parameter has
    // one type, and documents cannot compare it as another).
    struct ParamValue {
        int32_t i = 0;
        float f() const { return std::bit_cast<float>(i); }
        void setF(float v) { i = std::bit_cast<int32_t>(v); }
    };
    InlineVector<ParamValue, 6> params_;
    bool bound_ = false;
    bool paramsChanged_ = true;   // a parameter's value changed since the layers last looked
    bool hasBehaviours_ = false;  // behaviours_ is not empty
    bool hasIKPass_ = false;      // some layer of the controller has an inverse-kinematics pass
    bool posable_ = false;        // mapped_ && rigDocument_: evaluations leave a pose to write
    bool eventsQueued_ = false;   // pendingEvents_ may hold some (never false while it does)
    // Last in the owner's line: its first word, the controller's address, is what is read.
    std::shared_ptr<const AnimatorController> controller_;

    Ref<HumanoidRig> rig_;  // read only when rigMemo_ resolves it again
    std::vector<const std::string*> pendingEvents_;
    uint64_t rigsWokenAtSearch_ = 0;  // HumanoidRig::wokenCount() when it last looked
    std::shared_ptr<const RigDocument> rigDocument_;
    BoneMask dirty_ = 0;  // bones that hold something other than their rest pose
    bool hipsMoved_ = false;
    bool inIKPass_ = false;
    bool warnedIK_ = false;

    std::string boundPath_;  // the `controller` that was read
    // The pending pose's layers, kept only once layers_ change before it is written (a weight
    // set between evaluations, behaviours run while the layers advance).
    InlineVector<Layer, 2> posedLayers_;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
    friend class AnimationSystem;
    int32_t systemIndex_ = -1;
    std::shared_ptr<const AnimatorController> pendingController_;
    std::vector<uint32_t> behaviourStart_;  // per state (all layers), into behaviours_; one extra at the end
    std::array<Handle, kHumanBoneCount> boneHandles_{};
    std::array<IKGoalState, 4> goals_{};
    std::array<IKHintState, 4> hints_{};
    Vector3 lookPosition_;
    float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookEyes_ = 0, lookClamp_ = 0.5f;

public:
    /// Asset path of the controller document (next to the scene first, then under assets/).
    std::string controller;
};

}  // namespace horde
