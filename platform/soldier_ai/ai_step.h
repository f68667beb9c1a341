// The plug-in kinds of the soldier AI: actions and decisions, the steps a state is built from.
// Steps are shared assets: a state graph makes one instance of each step it names and every
// soldier whose states list it calls that instance with its own StateController, so a step
// keeps no per-soldier state (what a soldier needs lives on its controller).
//
// A step declares itself with HORDE_AI_STEP(Type) in its class and registers its fields (set
// in the state-graph document) in its source file:
//     HORDE_REGISTER_AI_STEP(WaitedDecision) {
//         r.field("maxTimeToWait", &WaitedDecision::maxTimeToWait);
//     }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace horde {

class StateController;

/// The steps compare vectors exactly, component by component (the engine's == is approximate
/// and never holds for infinities).
inline bool ExactlyEqual(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
/// The cover spot of a soldier that holds none.
inline constexpr Vector3 kNoCoverSpot{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};

class Action {
public:
    virtual ~Action() = default;
    virtual const TypeInfo& typeInfo() const = 0;
    /// Once when the graph that holds the step has been read and linked.
    virtual void OnAssetLoaded() {}
    /// When a soldier enters a state that lists the action.
    virtual void OnEnableAction(StateController& /*controller*/) {}
    /// Once a frame while a soldier is in such a state.
    virtual void Act(StateController& /*controller*/) {}

    std::string assetName;  // the step's name in its graph document
};

class Decision {
public:
    virtual ~Decision() = default;
    virtual const TypeInfo& typeInfo() const = 0;
    virtual void OnAssetLoaded() {}
    /// When a soldier enters a state one of whose transitions asks the decision.
    virtual void OnEnableDecision(StateController& /*controller*/) {}
    virtual bool Decide(StateController& controller) = 0;

    std::string assetName;
};

/// How the graph reader makes steps of a registered type.
struct AIStepType {
    const TypeInfo* type = nullptr;
    bool isDecision = false;
    std::function<std::shared_ptr<Action>()> createAction;
    std::function<std::shared_ptr<Decision>()> createDecision;
    /// The pointer that the type's reflected fields expect.
    std::function<void*(void* step)> self;
};

/// Registered step types by name.
class AIStepRegistry {
public:
    static void add(const TypeInfo& type, AIStepType entry);
    static const AIStepType* find(std::string_view name);
    static std::vector<std::string> names(bool decisions);
};

template <class T>
const TypeInfo& registerAIStepType(const char* name) {
    TypeInfo& info = TypeRegistry::instance().add(name);
    AIStepType entry;
    entry.type = &info;
    if constexpr (std::is_base_of_v<Decision, T>) {
        entry.isDecision = true;
        entry.createDecision = [] { return std::shared_ptr<Decision>(new T()); };
        entry.self = [](void* d) -> void* { return static_cast<T*>(static_cast<Decision*>(d)); };
    } else {
        entry.createAction = [] { return std::shared_ptr<Action>(new T()); };
        entry.self = [](void* a) -> void* { return static_cast<T*>(static_cast<Action*>(a)); };
    }
    info.notes.push_back(entry.isDecision ? "soldier AI decision (state-graph step)"
                                          : "soldier AI action (state-graph step)");
    AIStepRegistry::add(info, std::move(entry));
    return info;
}

/// A field of a step that names another step of the same graph (`"targetNear": "near"`); the
/// graph reader links it once every step is made. `get()` is null when the name was empty.
class StepLinkBase {
public:
    virtual ~StepLinkBase() = default;
    std::string name;
    /// The type the linked step must be (or derive from).
    virtual const TypeInfo& wanted() const = 0;
    virtual bool isDecision() const = 0;
    virtual void bind(void* step) = 0;  // a Decision* or an Action*

    /// Set by the graph reader while it reads a step's fields; links read then are collected.
    static thread_local std::function<void(StepLinkBase&)>* collector;
};

template <class T>
class StepLink : public StepLinkBase {
public:
    T* get() const { return step_; }
    T* operator->() const { return step_; }
    explicit operator bool() const { return step_ != nullptr; }
    const TypeInfo& wanted() const override { return T::staticType(); }
    bool isDecision() const override { return std::is_base_of_v<Decision, T>; }
    void bind(void* step) override {
        if constexpr (std::is_base_of_v<Decision, T>) step_ = static_cast<T*>(static_cast<Decision*>(step));
        else step_ = static_cast<T*>(static_cast<Action*>(step));
    }
    /// Links a step made in code (tests, steps that own a helper step).
    void set(T* step) { step_ = step; }

private:
    T* step_ = nullptr;
};

template <class T>
struct Codec<StepLink<T>> {
    static std::string typeName() {
        return std::string(std::is_base_of_v<Decision, T> ? "decision " : "action ") + T::staticType().name;
    }
    static bool read(const Value& v, StepLink<T>& out, ReadContext& ctx) {
        if (!v.isString()) return ctx.error("expected the name of a step of this graph"), false;
        out.name = v.asString();
        if (StepLinkBase::collector) (*StepLinkBase::collector)(out);
        return true;
    }
    static Value write(const StepLink<T>& l) { return Value(l.name); }
    static void copy(const StepLink<T>& s, StepLink<T>& d, const CopyMap&) { d = s; }
};

}  // namespace horde

/// Inside a step class: declares its reflected type.
#define HORDE_AI_STEP(Type) HORDE_REFLECTED(Type)

/// In the step's source file: registers the type; the block receives `r`, a TypeBuilder.
#define HORDE_REGISTER_AI_STEP(Type) HORDE_DEFINE_TYPE(Type, ::horde::registerAIStepType<Type>(#Type), r)
