// State behaviours: code attached to states of an animator controller by type name, called when
// the animator enters a state, on every update of it, and when it leaves it.
//
// A behaviour declares itself with HORDE_STATE_BEHAVIOUR(Type) in its class and registers its
// fields (set per state in the controller document) in its source file:
//     HORDE_REGISTER_BEHAVIOUR(ForceRootMotion) {
//         r.field("DisableOnEndTransition", &ForceRootMotion::DisableOnEndTransition);
//     }
// Every animator gets its own instances, made when it binds its controller.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine.h"

namespace horde {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual const TypeInfo& typeInfo() const = 0;

    /// The animator starts a transition into the state (or starts in it).
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
    /// Once a frame while the state plays, including while it blends in or out.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
    /// The transition out of the state has ended (at once for a transition without duration).
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
};

/// How the controller loader makes behaviours of a registered type.
struct BehaviourType {
    const TypeInfo* type = nullptr;
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    /// The pointer that the type's reflected fields expect.
    std::function<void*(StateMachineBehaviour*)> self;
};

/// Registered behaviour types by name.
class BehaviourRegistry {
public:
    static void add(const TypeInfo& type, BehaviourType entry);
    static const BehaviourType* find(std::string_view name);
};

template <class T>
const TypeInfo& registerBehaviourType(const char* name) {
    TypeInfo& info = TypeRegistry::instance().add(name);
    BehaviourType entry;
    entry.type = &info;
    entry.create = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
    entry.self = [](StateMachineBehaviour* b) -> void* { return static_cast<T*>(b); };
    BehaviourRegistry::add(info, std::move(entry));
    return info;
}

}  // namespace horde

/// Inside a behaviour class: declares its reflected type.
#define HORDE_STATE_BEHAVIOUR(Type) HORDE_REFLECTED(Type)

/// In the behaviour's source file: registers the type; the block receives `r`, a TypeBuilder.
#define HORDE_REGISTER_BEHAVIOUR(Type) HORDE_DEFINE_TYPE(Type, ::horde::registerBehaviourType<Type>(#Type), r)
