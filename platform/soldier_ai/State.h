// States of a soldier's state machine: a list of actions and a list of transitions, each a
// decision with the state to take when it answers true and when it answers false. A state
// graph document (docs/soldier_ai.md) holds the states, the steps they name and the tuning
// assets; it is read once per world and shared by every soldier that plays it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/soldier_ai/Stats.h"
#include "platform/soldier_ai/ai_step.h"

namespace horde {

class State;

struct Transition {
    Decision* decision = nullptr;
    State* trueState = nullptr;  // the graph's remain state: stay
    State* falseState = nullptr;
};

class State {
public:
    std::string name;
    std::vector<Action*> actions;
    std::vector<Transition> transitions;

    /// Entering: every action's OnEnableAction in list order, then every transition's
    /// OnEnableDecision from the last transition to the first.
    void Enter(StateController& controller) const;
    /// One frame: every action's Act in list order, then the transitions in list order; the
    /// first whose answer is not `remain` switches the controller (the rest are not asked).
    void UpdateState(StateController& controller, const State* remain) const;
};

class StateGraph {
public:
    std::string source;  // file, for messages
    GeneralStats generalStats;
    ClassStats classStats;
    std::vector<std::shared_ptr<Action>> actions;
    std::vector<std::shared_ptr<Decision>> decisions;
    std::vector<std::unique_ptr<State>> states;  // document order
    State remainState{"Remain", {}, {}};         // the marker: stay in the current state
    const State* initialState = nullptr;

    const State* findState(std::string_view name) const;
    Action* findAction(std::string_view name) const;
    Decision* findDecision(std::string_view name) const;
};

/// Reads a state-graph document; null with `error` set to "file: /json/pointer: problem".
std::shared_ptr<const StateGraph> ParseStateGraph(std::string_view json, std::string_view sourceName,
                                                  std::string& error);

}  // namespace horde
