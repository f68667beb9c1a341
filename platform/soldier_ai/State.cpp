// States, their calling order, and the state-graph reader (format in docs/soldier_ai.md). Every
// problem is reported with the document's name and a JSON pointer to the place, and nothing
// half-read is used.
#include "platform/soldier_ai/State.h"

#include "platform/animation/document_reader.h"
#include "platform/engine/json_file.h"
#include "platform/soldier_ai/StateController.h"

namespace horde {

void State::Enter(StateController& controller) const {
    for (Action* a : actions) a->OnEnableAction(controller);
    // The index is tested before it is decremented, so the unsigned counter runs from size - 1
    // down to 0 and an empty list is skipped.
    for (size_t i = transitions.size(); i-- > 0;) transitions[i].decision->OnEnableDecision(controller);
}

void State::UpdateState(StateController& controller, const State* remain) const {
    for (Action* a : actions) a->Act(controller);
    for (const Transition& t : transitions) {
        const State* next = t.decision->Decide(controller) ? t.trueState : t.falseState;
        // States are compared by address. A transition that names the current state itself is not
        // `remain`, so it enters that state again and reruns its enable hooks.
        if (next != remain) {
            controller.TransitionToState(next);
            // The controller has already entered the next state at this point; going on would let
            // the old state's later decisions switch it once more in the same frame.
            return;
        }
    }
}

const State* StateGraph::findState(std::string_view name) const {
    // The marker lives outside `states`, so it needs its own test for "Remain" to be usable as a
    // transition target.
    if (name == remainState.name) return &remainState;
    for (auto& s : states)
        if (s->name == name) return s.get();
    return nullptr;
}

// The returned pointer is owned by the graph; null means that no action has this name. The reader
// also uses that to detect duplicates.
Action* StateGraph::findAction(std::string_view name) const {
    for (auto& a : actions)
        if (a->assetName == name) return a.get();
    return nullptr;
}

Decision* StateGraph::findDecision(std::string_view name) const {
    for (auto& d : decisions)
        if (d->assetName == name) return d.get();
    return nullptr;
}

namespace {

// Gives the tail of an error message, or nothing when closestName has no suggestion, so callers
// can append it unconditionally.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    std::string hint = closestName(name, candidates);
    return hint.empty() ? "" : "; did you mean `" + hint + "`?";
}

// Fills one StateGraph in phases that depend on each other: tuning records, then steps, then links
// between steps, then states. A phase that fails has put its problem into the DocumentReader and
// returns false, which ends the read. The Scope objects opened on the way down build the JSON
// pointer for that message, so each check must run inside the scope of the value it is about.
class GraphReader {
public:
    GraphReader(DocumentReader& r, StateGraph& g) : r_(r), g_(g) {}

    bool read(const Value& doc) {
        if (!r_.expectMembers(doc, {"generalStats", "classStats", "actions", "decisions", "initialState", "states"}))
            return false;
        if (!readStats(doc, "generalStats", GeneralStats::staticType(), &g_.generalStats)) return false;
        if (!readStats(doc, "classStats", ClassStats::staticType(), &g_.classStats)) return false;
        // Both groups are created before any link is resolved, because a step may name one that
        // stands later in the document or in the other group.
        if (!readSteps(doc, "decisions", true) || !readSteps(doc, "actions", false)) return false;
        if (!linkSteps()) return false;
        if (!readStates(doc)) return false;
        // Runs last, so each step is loaded with its fields read and its links bound.
        for (auto& a : g_.actions) a->OnAssetLoaded();
        for (auto& d : g_.decisions) d->OnAssetLoaded();
        return true;
    }

private:
    // A link to another step, met while reading and resolved later. The three strings rebuild the
    // place in the document for error messages; `link` is the object that gets bound.
    struct PendingLink {
        std::string group, step, field;
        StepLinkBase* link;
    };

    bool readStats(const Value& doc, const char* key, const TypeInfo& type, void* self) {
        const Value* v = doc.find(key);
        // A missing section is allowed and leaves the defaults of the stats class in place.
        if (!v) return true;
        DocumentReader::Scope s(r_, key);
        // Success also needs an empty error text, so a problem noted during the read stops it even
        // when readRecord returns true.
        return detail::readRecord(type, self, *v, r_) && r_.error().empty();
    }

    bool readSteps(const Value& doc, const char* group, bool decisions) {
        const Value* steps = doc.find(group);
        if (!steps) return true;
        DocumentReader::Scope s(r_, group);
        if (!steps->isObject()) return r_.fail("expected an object of named steps: {\"name\": {\"type\": ...}}");
        for (const auto& [name, v] : steps->asObject()) {
            DocumentReader::Scope e(r_, name);
            if (name.empty() || name == g_.remainState.name)
                return r_.fail("a step needs a name other than \"\" and \"Remain\"");
            // Actions and decisions share one set of names. As decisions are read first, a name
            // used in both groups is reported at the action.
            if (g_.findAction(name) || g_.findDecision(name)) return r_.fail("a second step named `" + name + "`");
            if (!v.isObject()) return r_.fail("expected {\"type\": step type, fields...}");
            std::string typeName;
            if (!r_.requiredName(v, "type", typeName)) return false;
            const AIStepType* type = AIStepRegistry::find(typeName);
            // The registry holds both kinds of step under one lookup, so a known type can still be
            // in the wrong group; that case gets its own message below instead of a spelling hint.
            if (!type || type->isDecision != decisions) {
                DocumentReader::Scope t(r_, "type");
                std::string kind = decisions ? "decision" : "action";
                if (type)
                    return r_.fail("`" + typeName + "` is not a" + std::string(decisions ? " decision" : "n action"));
                return r_.fail("unknown " + kind + " type `" + typeName + "`" +
                               didYouMean(typeName, AIStepRegistry::names(decisions)));
            }
            // Holds the new step as an untyped pointer for both branches; type->self turns it into
            // the object that readRecord fills. The graph takes ownership before the fields are
            // read, and moving the owning pointer does not move the step.
            void* step;
            if (decisions) {
                auto d = type->createDecision();
                d->assetName = name;
                step = d.get();
                g_.decisions.push_back(std::move(d));
            } else {
                auto a = type->createAction();
                a->assetName = name;
                step = a.get();
                g_.actions.push_back(std::move(a));
            }
            // The fields are copied without "type", which selects the class and is not one of its
            // fields. Names of link fields are gathered along the way.
            Value fields = Value::object();
            std::vector<std::string> linkFields;
            for (const auto& [key, value] : v.asObject()) {
                if (key == "type") continue;
                fields.set(key, value);
                const FieldInfo* f = type->type->findField(key);
                // A search pinned to position 0 is a prefix test: a type name such as "decision X"
                // matches, while one with "decision " further in does not.
                if (f && (f->typeName.rfind("decision ", 0) == 0 || f->typeName.rfind("action ", 0) == 0))
                    linkFields.push_back(key);
            }
            std::vector<StepLinkBase*> links;
            std::function<void(StepLinkBase&)> collect = [&](StepLinkBase& l) { links.push_back(&l); };
            // The collector is a shared static hook that is set just for this one record, so the
            // links gathered belong to this step. It points at a local function object and must be
            // cleared before that goes out of scope, which is why the result is checked only after
            // the reset.
            StepLinkBase::collector = &collect;
            bool ok = detail::readRecord(*type->type, type->self(step), fields, r_);
            StepLinkBase::collector = nullptr;
            if (!ok || !r_.error().empty()) return false;
            // Links and field names are paired by position, stopping at the shorter list. The
            // field name serves only to locate errors in linkSteps.
            for (size_t i = 0; i < links.size() && i < linkFields.size(); ++i)
                pending_.push_back({group, name, linkFields[i], links[i]});
        }
        return true;
    }

    // Looks up the target of each gathered link among the finished steps, checks its class and
    // binds it. The link's own kind decides which group is searched, so naming an action where a
    // decision is wanted is reported as not found.
    bool linkSteps() {
        for (PendingLink& p : pending_) {
            DocumentReader::Scope a(r_, p.group), b(r_, p.step), c(r_, p.field);
            const std::string& name = p.link->name;
            if (name.empty()) continue;  // left unset
            void* target = nullptr;
            const TypeInfo* type = nullptr;
            if (p.link->isDecision()) {
                if (Decision* d = g_.findDecision(name)) target = d, type = &d->typeInfo();
            } else if (Action* act = g_.findAction(name)) {
                target = act, type = &act->typeInfo();
            }
            if (!target) {
                std::vector<std::string> names;
                if (p.link->isDecision())
                    for (auto& d : g_.decisions) names.push_back(d->assetName);
                else
                    for (auto& act : g_.actions) names.push_back(act->assetName);
                return r_.fail(std::string("no ") + (p.link->isDecision() ? "decision" : "action") + " named `" + name +
                               "`" + didYouMean(name, names));
            }
            // The check uses the step's run-time type, so a link that wants a base class also
            // accepts a class derived from it.
            if (!type->isA(p.link->wanted()))
                return r_.fail("expected a " + p.link->wanted().name + ", `" + name + "` is a " + type->name);
            p.link->bind(target);
        }
        return true;
    }

    // Works in two passes: the first creates all states with just their names, the second fills
    // them. Without this a transition could not name a state further down the document, or form a
    // loop such as patrol to attack and back.
    bool readStates(const Value& doc) {
        const Value* states = doc.find("states");
        {
            DocumentReader::Scope s(r_, "states");
            if (!states || !states->isObject() || states->size() == 0)
                return r_.fail(
                    "expected an object of at least one state: {\"Name\": {\"actions\": [...], \"transitions\": "
                    "[...]}}");
            for (const auto& [name, v] : states->asObject()) {
                DocumentReader::Scope e(r_, name);
                if (name.empty() || name == g_.remainState.name)
                    return r_.fail("a state needs a name other than \"\" and \"Remain\"");
                if (g_.findState(name)) return r_.fail("a second state named `" + name + "`");
                auto st = std::make_unique<State>();
                st->name = name;
                g_.states.push_back(std::move(st));
            }
            // The first pass added one state per member in document order, so this index stays in
            // step with the second walk over the same members.
            size_t i = 0;
            for (const auto& [name, v] : states->asObject()) {
                DocumentReader::Scope e(r_, name);
                if (!readState(v, *g_.states[i++])) return false;
            }
        }
        // Without an "initialState" member the soldier starts in the first state of the document.
        // front() is valid because an empty object was refused above.
        std::string initial = g_.states.front()->name;
        if (doc.find("initialState") && !r_.requiredName(doc, "initialState", initial)) return false;
        DocumentReader::Scope s(r_, "initialState");
        g_.initialState = state(initial);
        // The lookup accepts "Remain" for the sake of transitions, so it has to be ruled out here;
        // entering the marker would do nothing and leave the soldier without a state.
        if (g_.initialState == &g_.remainState) return r_.fail("the initial state cannot be \"Remain\"");
        return g_.initialState != nullptr;
    }

    // Both lists may be left out: a state without actions just asks its decisions, and one without
    // transitions is never left by its own update.
    bool readState(const Value& v, State& st) {
        if (!r_.expectMembers(v, {"actions", "transitions"})) return false;
        if (const Value* actions = v.find("actions")) {
            DocumentReader::Scope s(r_, "actions");
            if (!actions->isArray()) return r_.fail("expected an array of action names");
            for (size_t i = 0; i < actions->size(); ++i) {
                DocumentReader::Scope e(r_, std::to_string(i));
                const Value& a = (*actions)[i];
                if (!a.isString()) return r_.fail("expected an action name");
                Action* act = g_.findAction(a.asString());
                if (!act) {
                    std::vector<std::string> names;
                    for (auto& x : g_.actions) names.push_back(x->assetName);
                    return r_.fail("no action named `" + a.asString() + "`" + didYouMean(a.asString(), names));
                }
                // The order of the array is the order in which the actions run, and a name listed
                // twice acts twice per frame.
                st.actions.push_back(act);
            }
        }
        if (const Value* transitions = v.find("transitions")) {
            DocumentReader::Scope s(r_, "transitions");
            if (!transitions->isArray()) return r_.fail("expected an array of transitions");
            for (size_t i = 0; i < transitions->size(); ++i) {
                DocumentReader::Scope e(r_, std::to_string(i));
                const Value& t = (*transitions)[i];
                if (!r_.expectMembers(t, {"decision", "trueState", "falseState"})) return false;
                Transition tr;
                // An omitted side means stay. For example, a transition with a decision and only
                // "trueState": "Attack" goes to Attack on true and remains where it is on false.
                std::string decision, yes = g_.remainState.name, no = g_.remainState.name;
                if (!r_.requiredName(t, "decision", decision)) return false;
                {
                    DocumentReader::Scope d(r_, "decision");
                    tr.decision = g_.findDecision(decision);
                    if (!tr.decision) {
                        std::vector<std::string> names;
                        for (auto& x : g_.decisions) names.push_back(x->assetName);
                        return r_.fail("no decision named `" + decision + "`" + didYouMean(decision, names));
                    }
                }
                if (t.find("trueState") && !r_.requiredName(t, "trueState", yes)) return false;
                if (t.find("falseState") && !r_.requiredName(t, "falseState", no)) return false;
                {
                    DocumentReader::Scope d(r_, "trueState");
                    // The lookup helper returns a const pointer while Transition stores a plain
                    // one; the states themselves are not const, so the cast is valid.
                    if (!(tr.trueState = const_cast<State*>(state(yes)))) return false;
                }
                {
                    DocumentReader::Scope d(r_, "falseState");
                    if (!(tr.falseState = const_cast<State*>(state(no)))) return false;
                }
                st.transitions.push_back(tr);
            }
        }
        return true;
    }

    // Finds a state or reports the failure itself, at whatever scope is open. Callers therefore
    // open the scope of the naming member first and need only pass the failure on.
    const State* state(const std::string& name) {
        if (const State* s = g_.findState(name)) return s;
        std::vector<std::string> names{g_.remainState.name};
        for (auto& s : g_.states) names.push_back(s->name);
        r_.fail("no state named `" + name + "`" + didYouMean(name, names));
        return nullptr;
    }

    DocumentReader& r_;
    StateGraph& g_;
    std::vector<PendingLink> pending_;
};

}  // namespace

std::shared_ptr<const StateGraph> ParseStateGraph(std::string_view json, std::string_view sourceName,
                                                  std::string& error) {
    return parseDocument<StateGraph>(json, sourceName, error, [](DocumentReader& r, StateGraph& g, const Value& doc) {
        // The reader is a temporary, so its list of pending links, with pointers into the steps,
        // lasts no longer than this one parse.
        return GraphReader(r, g).read(doc);
    });
}

}  // namespace horde
