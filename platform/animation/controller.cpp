// Reading controller documents (format in docs/animation.md). Every problem is reported with
// the document's name and a JSON pointer to the place, and nothing half-read is used.
#include "platform/animation/controller.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/animation/document_reader.h"
#include "platform/engine/json_file.h"

namespace horde {

namespace {

// A shorter name for `boneBit`, to keep the masks below readable.
constexpr BoneMask bit(HumanBodyBones b) { return boneBit(b); }
using HB = HumanBodyBones;

// Runs from the shoulder to the hand. The arm masks include the shoulders, so masking a layer to
// an arm covers the whole chain.
constexpr BoneMask kLeftArm = bit(HB::LeftShoulder) | bit(HB::LeftUpperArm) | bit(HB::LeftLowerArm) | bit(HB::LeftHand);
constexpr BoneMask kRightArm =
    bit(HB::RightShoulder) | bit(HB::RightUpperArm) | bit(HB::RightLowerArm) | bit(HB::RightHand);
// The neck belongs to the head group, along with the eyes and jaw.
constexpr BoneMask kHead = bit(HB::Neck) | bit(HB::Head) | bit(HB::LeftEye) | bit(HB::RightEye) | bit(HB::Jaw);
constexpr BoneMask kLegs = bit(HB::LeftUpperLeg) | bit(HB::RightUpperLeg) | bit(HB::LeftLowerLeg) |
                           bit(HB::RightLowerLeg) | bit(HB::LeftFoot) | bit(HB::RightFoot) | bit(HB::LeftToes) |
                           bit(HB::RightToes);
// Stops at the spine. The hips belong to the LowerBody preset, so the two halves share no bone.
constexpr BoneMask kUpperBody = bit(HB::Spine) | bit(HB::Chest) | bit(HB::UpperChest) | kHead | kLeftArm | kRightArm;

// Fills a controller from a parsed document in one pass. Names become indices as they are read, so
// what is referred to must come first: parameters before layers, and within a layer states before
// the default state and transitions. A false result means a failure has been reported through
// `r_`, and callers pass it straight up. Each Scope adds one step to the reported path and removes
// it when it goes out of scope.
class ControllerReader {
public:
    // Both are kept as references and must outlive the reader.
    ControllerReader(DocumentReader& r, AnimatorController& c) : r_(r), c_(c) {}

    bool read(const Value& doc) {
        // Rejects members outside the list, so a misspelt key is an error instead of being
        // silently ignored.
        if (!r_.expectMembers(doc, {"parameters", "layers"})) return false;
        // Parameters may be left out altogether; layers may not.
        if (const Value* params = doc.find("parameters")) {
            DocumentReader::Scope s(r_, "parameters");
            if (!params->isArray()) return r_.fail("expected an array of parameters");
            for (size_t i = 0; i < params->size(); ++i) {
                DocumentReader::Scope e(r_, std::to_string(i));
                if (!readParameter((*params)[i])) return false;
            }
        }
        // Has to run after the last parameter is added and before the first layer is read, since
        // conditions and speed parameters are looked up while reading layers. It is called even
        // when there are no parameters, so the table exists.
        c_.indexParameters();
        const Value* layers = doc.find("layers");
        // Opened before the check, so a missing `layers` is reported at the place where it
        // belongs.
        DocumentReader::Scope s(r_, "layers");
        if (!layers || !layers->isArray() || layers->size() == 0)
            return r_.fail("expected an array of at least one layer");
        for (size_t i = 0; i < layers->size(); ++i) {
            DocumentReader::Scope e(r_, std::to_string(i));
            if (!readLayer((*layers)[i])) return false;
        }
        return true;
    }

private:
    // Builds the parameter in a local and appends it only once every check has passed.
    bool readParameter(const Value& v) {
        if (!r_.expectMembers(v, {"name", "type", "default"})) return false;
        ControllerParameter p;
        if (!r_.requiredName(v, "name", p.name)) return false;
        p.hash = Animator::StringToHash(p.name);
        // Compared by hash, not by name, because lookups go by hash and two names with one hash
        // could not be told apart. The message separates a true duplicate from a collision, where
        // renaming is the cure.
        for (auto& other : c_.parameters)
            if (other.hash == p.hash) {
                DocumentReader::Scope s(r_, "name");
                return r_.fail(other.name == p.name
                                   ? "parameter `" + p.name + "` is declared twice"
                                   : "parameter `" + p.name + "` has the same id as `" + other.name + "`; rename one");
            }
        std::string type;
        if (!r_.requiredString(v, "type", type)) return false;
        // The type must be known before the default is read, as it decides which values are
        // accepted and which field receives them.
        static const std::pair<const char*, AnimatorControllerParameterType> kinds[] = {
            {"float", AnimatorControllerParameterType::Float},
            {"int", AnimatorControllerParameterType::Int},
            {"bool", AnimatorControllerParameterType::Bool},
            {"trigger", AnimatorControllerParameterType::Trigger}};
        bool known = false;
        for (auto& [name, kind] : kinds)
            if (type == name) p.type = kind, known = true;
        if (!known) {
            DocumentReader::Scope s(r_, "type");
            return r_.fail("expected one of float, int, bool, trigger");
        }
        // Without this member the parameter keeps the initial values of ControllerParameter.
        if (const Value* d = v.find("default")) {
            DocumentReader::Scope s(r_, "default");
            switch (p.type) {
            case AnimatorControllerParameterType::Float:
                if (!r_.number(*d, p.defaultFloat)) return false;
                break;
            case AnimatorControllerParameterType::Int:
                // The bound keeps the cast to int in range. It is symmetric, so 2147483647 and
                // -2147483647 are accepted while -2147483648 is refused.
                if (!d->isIntegral() || std::abs(d->asNumber()) > 2147483647.0)
                    return r_.fail("expected a whole number");
                p.defaultInt = static_cast<int>(d->asNumber());
                break;
            case AnimatorControllerParameterType::Bool:
                if (!d->isBool()) return r_.fail("expected true or false");
                // Bools share the integer field, stored as 0 or 1.
                p.defaultInt = d->asBool() ? 1 : 0;
                break;
            case AnimatorControllerParameterType::Trigger: return r_.fail("a trigger has no default; it starts unset");
            }
        }
        c_.parameters.push_back(std::move(p));
        return true;
    }

    // Reads one layer into a local, then appends it to the controller. Members are visited in the
    // order their references need, not the order in which they appear in the document.
    bool readLayer(const Value& v) {
        if (!r_.expectMembers(
                v, {"name", "weight", "blending", "mask", "ikPass", "defaultState", "states", "transitions"}))
            return false;
        ControllerLayer layer;
        if (!r_.requiredName(v, "name", layer.name)) return false;
        layer.hash = Animator::StringToHash(layer.name);
        // Layers are compared by name, unlike parameters, which are compared by hash.
        for (auto& other : c_.layers)
            if (other.name == layer.name) {
                DocumentReader::Scope s(r_, "name");
                return r_.fail("layer `" + layer.name + "` is declared twice");
            }
        if (!r_.optionalNumber(v, "weight", layer.weight, 0, 1)) return false;
        if (const Value* b = v.find("blending")) {
            DocumentReader::Scope s(r_, "blending");
            if (b->isString() && b->asString() == "override") layer.blending = LayerBlending::Override;
            else if (b->isString() && b->asString() == "additive") layer.blending = LayerBlending::Additive;
            else return r_.fail("expected override or additive");
        }
        if (const Value* m = v.find("mask")) {
            DocumentReader::Scope s(r_, "mask");
            if (!readMask(*m, layer.mask)) return false;
        }
        if (!r_.optionalBool(v, "ikPass", layer.ikPass)) return false;

        const Value* states = v.find("states");
        {
            // An own block, so the path step for `states` is gone before `defaultState` is read.
            // The states have to be complete here: what follows turns state names into positions
            // in `layer.states`.
            DocumentReader::Scope s(r_, "states");
            if (!states || !states->isArray() || states->size() == 0)
                return r_.fail("expected an array of at least one state");
            for (size_t i = 0; i < states->size(); ++i) {
                DocumentReader::Scope e(r_, std::to_string(i));
                if (!readState((*states)[i], layer)) return false;
            }
        }
        if (const Value* d = v.find("defaultState")) {
            DocumentReader::Scope s(r_, "defaultState");
            if (!d->isString()) return r_.fail("expected a state name");
            // With states Idle and Walk, "Walk" is stored as 1. A negative result has already been
            // reported under `defaultState`.
            layer.defaultState = stateIndex(layer, d->asString());
            if (layer.defaultState < 0) return false;
        }
        if (const Value* ts = v.find("transitions")) {
            DocumentReader::Scope s(r_, "transitions");
            if (!ts->isArray()) return r_.fail("expected an array of transitions");
            for (size_t i = 0; i < ts->size(); ++i) {
                DocumentReader::Scope e(r_, std::to_string(i));
                if (!readTransition((*ts)[i], layer)) return false;
            }
        }
        // Adds this layer's states to a total over the whole controller: layers of 3 and 2 states
        // add 5. It has to precede the move on the next line, which empties `layer.states`.
        c_.stateCount += static_cast<int>(layer.states.size());
        c_.layers.push_back(std::move(layer));
        return true;
    }

    // Accepts either a preset name or a list of bones, which are combined into one mask.
    bool readMask(const Value& m, BoneMask& out) {
        if (m.isString()) {
            if (boneMaskPreset(m.asString(), out)) return true;
            return r_.fail(
                "unknown mask `" + m.asString() +
                "`; expected UpperBody, LowerBody, Legs, Head, LeftArm, RightArm, BothArms or an array of bones");
        }
        if (!m.isArray()) return r_.fail("expected a mask name or an array of bone names");
        // Clears the mask the layer started with, so a list means just the bones it names. An
        // empty list gives an empty mask, and naming a bone twice changes nothing.
        out = 0;
        for (size_t i = 0; i < m.size(); ++i) {
            DocumentReader::Scope e(r_, std::to_string(i));
            HumanBodyBones b;
            if (!r_.boneName(m[i], b)) return false;
            out |= boneBit(b);
        }
        return true;
    }

    // Position of a state in its layer, or -1 after reporting the failure with a suggestion when a
    // close name exists. The error lands on whatever path the caller has open, so callers open the
    // Scope first and merely return false afterwards.
    int stateIndex(const ControllerLayer& layer, const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return static_cast<int>(i);
        std::vector<std::string> names;
        for (auto& s : layer.states) names.push_back(s.name);
        std::string hint = closestName(name, names);
        r_.fail("no state `" + name + "` in layer " + layer.name +
                (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
        return -1;
    }

    // Reads one state. Transitions are not part of it; they are attached by readTransition once
    // the layer's states are known.
    bool readState(const Value& v, ControllerLayer& layer) {
        if (!r_.expectMembers(v, {"name", "clip", "speed", "speedParameter", "loop", "events", "behaviours"}))
            return false;
        ControllerState st;
        if (!r_.requiredName(v, "name", st.name)) return false;
        // Names need to be unique only within their layer, since stateIndex searches one layer at
        // a time.
        for (auto& other : layer.states)
            if (other.name == st.name) {
                DocumentReader::Scope s(r_, "name");
                return r_.fail("state `" + st.name + "` is declared twice in layer " + layer.name);
            }
        st.nameHash = Animator::StringToHash(st.name);
        // Two ids are kept: the bare name, which may recur in other layers, and the path with the
        // layer, such as "Base.Walk" for state Walk in layer Base.
        st.fullPathHash = Animator::StringToHash(layer.name + "." + st.name);
        // Absent and null mean the same: a state without a clip, which keeps the initial length
        // and loop values of ControllerState.
        if (const Value* clip = v.find("clip"); clip && !clip->isNull()) {
            DocumentReader::Scope s(r_, "clip");
            if (!clip->isString()) return r_.fail("expected a clip name or null");
            st.clip = findClip(clip->asString());
            if (!st.clip) {
                std::string hint = closestName(clip->asString(), clipNames());
                return r_.fail("unknown clip `" + clip->asString() + "`" +
                               (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
            }
            // Copied from the clip before the document's own `loop` is read below, so the document
            // can override the clip. A state using "run" has length 0.66 and loops unless it says
            // `"loop": false`.
            st.length = st.clip->length;
            st.loop = st.clip->loop;
        }
        // The range includes negative speeds and zero.
        if (!r_.optionalNumber(v, "speed", st.speed, -100, 100)) return false;
        if (!r_.optionalBool(v, "loop", st.loop)) return false;
        if (const Value* sp = v.find("speedParameter")) {
            DocumentReader::Scope s(r_, "speedParameter");
            if (!sp->isString()) return r_.fail("expected a float parameter's name");
            st.speedParameter = parameterIndex(sp->asString());
            if (st.speedParameter < 0) return false;
            // The name exists at this point but may belong to another type, which is reported as
            // its own error.
            if (c_.parameters[st.speedParameter].type != AnimatorControllerParameterType::Float)
                return r_.fail("the speed parameter must be a float");
        }
        if (const Value* events = v.find("events")) {
            DocumentReader::Scope s(r_, "events");
            if (!events->isArray()) return r_.fail("expected an array of {time, function}");
            for (size_t i = 0; i < events->size(); ++i) {
                DocumentReader::Scope e(r_, std::to_string(i));
                const Value& ev = (*events)[i];
                if (!r_.expectMembers(ev, {"time", "function"})) return false;
                ControllerEvent out;
                if (!r_.requiredName(ev, "function", out.function)) return false;
                const Value* t = ev.find("time");
                // Opened before the presence test, so a missing time, a wrong type and a value out
                // of range are all reported at the same place.
                DocumentReader::Scope ts(r_, "time");
                if (!t) return r_.fail("missing: the normalised time 0..1 within one loop");
                if (!r_.number(*t, out.time)) return false;
                if (out.time < 0 || out.time > 1) return r_.fail("expected a normalised time from 0 to 1");
                st.events.push_back(std::move(out));
            }
            // Events are kept in time order whatever order the document uses. The stable sort
            // leaves events at the same time in document order.
            std::stable_sort(st.events.begin(), st.events.end(),
                             [](const ControllerEvent& a, const ControllerEvent& b) { return a.time < b.time; });
        }
        if (const Value* bs = v.find("behaviours")) {
            DocumentReader::Scope s(r_, "behaviours");
            if (!bs->isArray()) return r_.fail("expected an array of {type, fields...}");
            for (size_t i = 0; i < bs->size(); ++i) {
                DocumentReader::Scope e(r_, std::to_string(i));
                ControllerBehaviour b;
                // The element is handed over whole; the document reader fills in both the type and
                // the prototype.
                if (!r_.behaviour((*bs)[i], b.type, b.prototype)) return false;
                st.behaviours.push_back(std::move(b));
            }
        }
        // Normalised time per unit of time: speed 1.2 on the 2.4 long "idle" clip gives 0.5, half
        // a loop. It must come after clip and speed have both been read, and be recomputed if
        // either changes.
        st.rate = st.speed / st.length;
        layer.states.push_back(std::move(st));
        return true;
    }

    // Index of a parameter, or -1 after reporting the failure, with the same convention as
    // stateIndex. It depends on the table built by `indexParameters`.
    int parameterIndex(const std::string& name) {
        int i = c_.findParameter(Animator::StringToHash(name));
        // The name is compared as well, because an undeclared name can share its hash with a
        // declared one and would otherwise be bound to the wrong parameter.
        if (i >= 0 && c_.parameters[i].name == name) return i;
        std::vector<std::string> names;
        for (auto& p : c_.parameters) names.push_back(p.name);
        std::string hint = closestName(name, names);
        r_.fail("unknown parameter `" + name + "`" + (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
        return -1;
    }

    // Strips spaces and tabs at both ends. A blank string has no first character to find, so it is
    // returned as empty before the positions are used.
    static std::string trim(std::string_view s) {
        size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
        return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
    }

    // "Walk", "!Walk", "Speed > 0.1", "Speed < 0.1", "Death_Int == 2", "Death_Int != 2".
    bool readCondition(const Value& v, ControllerCondition& out) {
        using Op = ControllerCondition::Op;
        using T = AnimatorControllerParameterType;
        if (!v.isString())
            return r_.fail("expected a condition such as \"Walk\", \"!Walk\", \"Speed > 0.1\" or \"Death_Int == 2\"");
        std::string text = v.asString();
        // Until an operator is found the whole text counts as the name, as in a bare "Walk".
        std::string name = trim(text), value;
        out.op = Op::If;
        // Tried in this order, and the first symbol found anywhere in the text splits it. "Speed >
        // 0.1" passes over == and !=, then splits at > into "Speed" and "0.1". There is no >= or
        // <=: "Speed >= 1" splits at > and fails because "= 1" is not a number.
        static const std::pair<const char*, Op> ops[] = {
            {"==", Op::Equals}, {"!=", Op::NotEqual}, {">", Op::Greater}, {"<", Op::Less}};
        bool compared = false;
        for (auto& [sym, op] : ops) {
            size_t at = text.find(sym);
            if (at == std::string::npos) continue;
            name = trim(std::string_view(text).substr(0, at));
            value = trim(std::string_view(text).substr(at + std::char_traits<char>::length(sym)));
            out.op = op;
            compared = true;
            break;
        }
        // A leading ! negates only when there is no comparison. Blanks after it are trimmed, so "!
        // Walk" equals "!Walk".
        if (!compared && !name.empty() && name[0] == '!') {
            name = trim(std::string_view(name).substr(1));
            out.op = Op::IfNot;
        }
        // Catches an empty condition, a lone "!" and a comparison with nothing on its left, such
        // as "> 3".
        if (name.empty()) return r_.fail("condition `" + text + "` names no parameter");
        out.parameter = parameterIndex(name);
        if (out.parameter < 0) return false;
        T type = c_.parameters[out.parameter].type;
        // From here the parameter's type decides which forms make sense, so mistakes are reported
        // at load time.
        if (compared) {
            char* end = nullptr;
            double d = std::strtod(value.c_str(), &end);
            // The whole value must be used up by the number, so "2x" is refused, and so are
            // infinity and NaN, which strtod would accept.
            if (value.empty() || !end || *end != '\0' || !std::isfinite(d))
                return r_.fail("condition `" + text + "`: expected a number after the comparison");
            out.threshold = static_cast<float>(d);
            if (type == T::Bool || type == T::Trigger)
                return r_.fail("condition `" + text + "`: " + name + " is a " + (type == T::Bool ? "bool" : "trigger") +
                               "; write \"" + name + "\" or \"!" + name + "\"");
            // An accumulated float seldom hits an exact value, so equality on floats is refused.
            if (type == T::Float && (out.op == Op::Equals || out.op == Op::NotEqual))
                return r_.fail("condition `" + text + "`: floats compare with > or < only");
            // An int cannot equal 2.5, so such a test would have a fixed result. Ordering against
            // a fraction is allowed: "Death_Int > 2.5" holds from 3 upwards.
            if (type == T::Int && d != std::floor(d) && (out.op == Op::Equals || out.op == Op::NotEqual))
                return r_.fail("condition `" + text + "`: an int equals whole numbers only");
        } else {
            // A bare name is a yes or no test, which numbers do not have.
            if (type == T::Float || type == T::Int)
                return r_.fail("condition `" + text + "`: " + name + " is a number; compare it (\"" + name + " > 0\")");
            if (type == T::Trigger && out.op == Op::IfNot)
                return r_.fail("condition `" + text + "`: a trigger can only be tested as set");
        }
        return true;
    }

    // Reads one transition and links it to each state it can leave from. The transition is stored
    // once in the layer; the source states hold its index.
    bool readTransition(const Value& v, ControllerLayer& layer) {
        if (!r_.expectMembers(v, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}))
            return false;
        ControllerTransition t;
        const Value* to = v.find("to");
        {
            DocumentReader::Scope s(r_, "to");
            if (!to || !to->isString()) return r_.fail("expected the name of the destination state");
            // Resolved before `from`, because the wildcard has to know the destination in order to
            // leave it out.
            t.to = stateIndex(layer, to->asString());
            if (t.to < 0) return false;
        }
        if (const Value* conds = v.find("conditions")) {
            DocumentReader::Scope s(r_, "conditions");
            if (!conds->isArray()) return r_.fail("expected an array of conditions");
            for (size_t i = 0; i < conds->size(); ++i) {
                DocumentReader::Scope e(r_, std::to_string(i));
                ControllerCondition c;
                if (!readCondition((*conds)[i], c)) return false;
                t.conditions.push_back(c);
            }
        }
        if (v.find("exitTime")) {
            if (!r_.optionalNumber(v, "exitTime", t.exitTime, 0, 1000)) return false;
        }
        // A negative exit time stands for none given, as the accepted range starts at 0. Without
        // this check a transition with nothing to wait for would be accepted.
        if (t.conditions.empty() && t.exitTime < 0) return r_.fail("a transition needs conditions or an exitTime");
        if (!r_.optionalNumber(v, "duration", t.duration, 0, 1000)) return false;
        if (!r_.optionalNumber(v, "offset", t.offset, 0, 1)) return false;
        // Not stored in the transition: it only decides whether the wildcard includes the
        // destination itself. A state that names itself in `from` is taken as written.
        bool toSelf = false;
        if (!r_.optionalBool(v, "canTransitionToSelf", toSelf)) return false;

        const Value* from = v.find("from");
        DocumentReader::Scope s(r_, "from");
        std::vector<int> sources;
        if (!from) return r_.fail("expected a state name, an array of state names, or \"*\" for any state");
        if (from->isString() && from->asString() == "*") {
            // "*" is expanded here into the states of this layer. With Idle, Walk and Hit and a
            // transition to Hit, the sources are 0 and 1; `canTransitionToSelf` adds 2.
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (static_cast<int>(i) != t.to || toSelf) sources.push_back(static_cast<int>(i));
        } else if (from->isString()) {
            int i = stateIndex(layer, from->asString());
            if (i < 0) return false;
            sources.push_back(i);
        } else if (from->isArray() && from->size() > 0) {
            for (size_t k = 0; k < from->size(); ++k) {
                DocumentReader::Scope e(r_, std::to_string(k));
                if (!(*from)[k].isString()) return r_.fail("expected a state name");
                int i = stateIndex(layer, (*from)[k].asString());
                if (i < 0) return false;
                sources.push_back(i);
            }
        } else {
            // Also reached by an empty array, which would leave a transition no state could take.
            return r_.fail("expected a state name, an array of state names, or \"*\" for any state");
        }
        // Taken before the append, so it is the position the new transition will have. States
        // collect indices in document order, and those indices hold only as long as
        // `layer.transitions` is not reordered.
        int index = static_cast<int>(layer.transitions.size());
        layer.transitions.push_back(std::move(t));
        for (int i : sources) layer.states[i].transitions.push_back(index);
        return true;
    }

    // Collects the failure message and the current path.
    DocumentReader& r_;
    // Filled in place, so after a failure it holds whatever was read up to then.
    AnimatorController& c_;
};

}  // namespace

// Exact, case-sensitive lookup of a mask by name. On false `out` is left untouched, which lets
// readMask report the error itself.
bool boneMaskPreset(std::string_view name, BoneMask& out) {
    static const std::pair<const char*, BoneMask> presets[] = {
        {"FullBody", ~BoneMask(0)},
        {"UpperBody", kUpperBody},
        {"LowerBody", kLegs | bit(HB::Hips)},
        {"Legs", kLegs},
        {"Head", kHead},
        {"LeftArm", kLeftArm},
        {"RightArm", kRightArm},
        {"BothArms", kLeftArm | kRightArm},
    };
    // The comma expression assigns the mask and returns true in one statement.
    for (auto& [n, m] : presets)
        if (name == n) return out = m, true;
    return false;
}

// Searches the parameters one by one and returns the first index with this hash, or -1. It uses no
// table, so it also works when the table has not been built.
int AnimatorController::scanParameters(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Builds an open-addressing hash table over the parameters, replacing any earlier one. Call it
// again after parameters are added, removed or reordered, since slots hold positions in that
// vector.
void AnimatorController::indexParameters() {
    // A power of two, so a mask can replace the modulo: 3 parameters give 8 slots and mask 7. With
    // none, bit_ceil(0) is 1, leaving a single empty slot. The empty slot is what ends a probe for
    // an unknown hash.
    const size_t size = std::bit_ceil(parameters.size() * 2);  // at least one slot stays empty
    slots_.assign(size, ParameterSlot{});
    slotMask_ = static_cast<uint32_t>(size - 1);
    for (size_t p = 0; p < parameters.size(); ++p) {
        // The cast makes negative hashes wrap to a valid slot. A taken slot sends the entry to the
        // next one, wrapping at the end: with mask 7, hashes 5 and 13 both start at slot 5, so the
        // second goes to 6.
        uint32_t i = static_cast<uint32_t>(parameters[p].hash) & slotMask_;
        while (slots_[i].index >= 0) i = (i + 1) & slotMask_;
        // The type is copied in beside the index, so changing a parameter's type later also
        // requires rebuilding.
        slots_[i] = {parameters[p].hash, static_cast<int>(p), parameters[p].type};
    }
    // One past the last parameter at the time of building. Growing the vector changes its size or
    // moves its storage, after which this pointer no longer matches its end.
    slotsEnd_ = parameters.data() + parameters.size();
}

// Entry point for a controller document. The result is shared and const, so callers cannot alter
// it after loading; `error` receives the message and `sourceName` is the name it is reported
// under.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view json, std::string_view sourceName,
                                                                  std::string& error) {
    // The lambda makes a fresh ControllerReader for the call, so nothing carries over between
    // documents, and its bool tells parseDocument whether the reading succeeded.
    return parseDocument<AnimatorController>(
        json, sourceName, error,
        [](DocumentReader& r, AnimatorController& c, const Value& doc) { return ControllerReader(r, c).read(doc); });
}

}  // namespace horde
