// An animator controller as read from its document: parameters, layers, states, transitions,
// events and behaviour prototypes. Immutable once read and shared by every animator using it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/clip.h"

namespace horde {

struct ControllerParameter {
    std::string name;
    int hash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;  // ints, and bools as 0/1
};

struct ControllerCondition {
    enum class Op { If, IfNot, Greater, Less, Equals, NotEqual };
    int parameter = 0;
    Op op = Op::If;
    float threshold = 0;
};

struct ControllerEvent {
    float time = 0;  // normalised, within one loop
    std::string function;
};

struct ControllerBehaviour {
    const BehaviourType* type = nullptr;
    std::shared_ptr<StateMachineBehaviour> prototype;  // carries the document's field values
};

struct ControllerState {
    std::string name;
    int nameHash = 0, fullPathHash = 0;
    const Clip* clip = nullptr;  // null: an empty state that poses nothing
    float speed = 1;
    int speedParameter = -1;  // a float parameter that multiplies speed
    float length = 1;
    float rate = 1;  // normalised time per second: speed / length
    bool loop = true;
    std::vector<ControllerEvent> events;  // by time
    std::vector<ControllerBehaviour> behaviours;
    std::vector<int> transitions;  // indices into the layer's transitions, in document order
};

struct ControllerTransition {
    int to = 0;
    std::vector<ControllerCondition> conditions;
    float exitTime = -1;  // < 0: none
    float duration = 0;   // seconds
    float offset = 0;     // normalised start time of the destination
};

enum class LayerBlending { Override, Additive };

struct ControllerLayer {
    std::string name;
    int hash = 0;
    float weight = 1;
    LayerBlending blending = LayerBlending::Override;
    BoneMask mask = ~BoneMask(0);
    bool ikPass = false;
    int defaultState = 0;
    std::vector<ControllerState> states;
    std::vector<ControllerTransition> transitions;
};

class AnimatorController {
public:
    std::string source;  // file or name, for messages
    std::vector<ControllerParameter> parameters;
    std::vector<ControllerLayer> layers;
    int stateCount = 0;  // over all layers

    /// A parameter as setters find it: its index and type, in one small table.
    struct ParameterSlot {
        int hash = 0;
        int index = -1;  // -1: an empty slot
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    };
    /// Index of the parameter with this hash, or -1.
    int findParameter(int hash) const {
        if (!indexed()) return scanParameters(hash);
        const ParameterSlot* s = parameterSlot(hash);
        return s ? s->index : -1;
    }
    /// The parameter with this hash, or null (also while the table does not match `parameters`,
    /// as when a document is being read).
    const ParameterSlot* parameterSlot(int hash) const {
        if (!indexed()) return nullptr;
        for (uint32_t i = static_cast<uint32_t>(hash) & slotMask_;; i = (i + 1) & slotMask_) {
            const ParameterSlot& s = slots_[i];
            if (s.index < 0) return nullptr;
            if (s.hash == hash) return &s;
        }
    }
    /// Builds the table that parameterSlot probes; done once the parameters are read.
    void indexParameters();
    /// True the first time a problem key is reported, so each is warned about once.
    bool firstWarning(const std::string& key) const { return warned_.insert(key).second; }

private:
    int scanParameters(int hash) const;
    /// The table still describes `parameters` (none added or taken away since, nor copied).
    bool indexed() const { return slotsEnd_ == parameters.data() + parameters.size(); }

    mutable std::set<std::string> warned_;
    // Open addressing on the hash's low bits, at most half full, so a probe always ends at an
    // empty slot; parameter ids are distinct (a document repeating one is refused).
    std::vector<ParameterSlot> slots_ = std::vector<ParameterSlot>(1);  // empty, for no parameters
    uint32_t slotMask_ = 0;
    const ControllerParameter* slotsEnd_ = nullptr;  // the end of `parameters` when the table was built
};

/// Named bone sets that layer masks may use ("UpperBody", "Legs", "RightArm", ...).
bool boneMaskPreset(std::string_view name, BoneMask& out);

}  // namespace horde
