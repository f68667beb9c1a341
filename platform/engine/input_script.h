// Input scripts: timed events that the headless runner applies to a world (docs/sim.md).
// A script is a JSON array of events, or an object {"scene", "seed", "fps", "frameTimes",
// "events"} as written by recordings.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/value.h"

namespace horde {

class World;

struct InputEvent {
    enum class Kind { Key, Button, Axis, Mouse, Click, Call, Send, Set, TimeScale, Move, Activate, Enable };
    Kind kind;
    double t = 0;
    std::string name;       // key, button or axis name; object path for click/call/send/set
    bool down = false;      // key, button; active (activate); enabled (enable)
    float number = 0;       // axis value, time scale
    float x = 0, y = 0;     // mouse
    std::string component;  // call, set, enable
    std::string member;     // method (call), message (send), field (set)
    Value value;            // send, set, call (optional argument)
    bool hasValue = false;
    std::vector<Value> args;                    // call: the arguments of an operation that takes several
    std::optional<Vector3> position, rotation;  // move: world position, rotation in Euler degrees
};

struct InputScript {
    std::vector<InputEvent> events;  // sorted by t, stable
    std::optional<std::string> scene;
    std::optional<uint64_t> seed;
    std::optional<double> fps;
    std::vector<double> frameTimes;  // recorded frame durations, replayed in order
};

/// Parses a script; false with `error` = "place: problem" (a JSON pointer).
bool parseInputScript(const std::string& text, InputScript& out, std::string& error);

/// Applies one event to the world at the start of a frame (from World::step's frame-start call,
/// or just before a step). Problems that only show at run time (an object that does not exist
/// yet) are logged as errors.
void applyInputEvent(World& world, const InputEvent& e);

/// Converts a script value into a message or call argument (number → double, string, bool,
/// [x,y,z] → Vector3, an object → itself, read later as a record argument).
std::any toArgument(const Value& v);

/// Converts a script value into an argument of `type` (a MethodInfo argument type): for an
/// "object" or "component …" a path or "#id" becomes that object (null: none); false with
/// `error` set when no object is there.
bool toArgument(World& world, const Value& v, const std::string& type, std::any& out, std::string& error);

}  // namespace horde
