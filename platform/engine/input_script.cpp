/*
 * Reads an input script from JSON and applies its events to a World one at a time.
 * parseInputScript turns the text into an InputScript, checking each event's values and then its
 * member names, and leaves the events sorted by time. The first problem stops the parse, with a
 * message that starts with the place in the document. applyInputEvent then carries out a single
 * event: it writes the world's input state or time scale, or looks up an object by name and acts
 * on it. Arguments stay JSON values until that moment, because object arguments can only be looked
 * up in a live world. Problems found while applying are logged, and the event is dropped without
 * stopping the caller.
 */
#include "platform/engine/input_script.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/json_file.h"
#include "platform/engine/loggable_text.h"
#include "platform/engine/world.h"

namespace horde {

namespace {

// Applies to both signs. Whole pixel counts up to this size also survive the later conversion to
// float exactly.
constexpr double kMaxPixels = 1e6;

// Returns false in every case, so a parser can report and leave in one statement. A message reads
// like "/events/3/t: expected a time in seconds >= 0".
bool fail(std::string& error, const std::string& pointer, const std::string& problem) {
    error = oneLineText(pointer + ": " + problem);  // it quotes the script
    return false;
}

// A missing member, one of another type and an empty string all give the same error. `out` is
// written only on success.
bool getString(const Value& e, const char* key, std::string& out, const std::string& at, std::string& error) {
    const Value* v = e.find(key);
    if (!v || !v->isString() || v->asString().empty())
        return fail(error, at + "/" + key, "expected a non-empty string");
    out = v->asString();
    return true;
}

/// Each kind of event by the member that names it, with the members it may have besides `t`.
struct EventShape {
    // This member also holds the event's main value, such as the key's name or the clicked object,
    // so checkMembers accepts it beside `members`.
    const char* kind;
    std::vector<const char*> members;
};
// Keep this table in step with the chain in parseEventOfKind. A kind parsed there but absent here
// would pass checkMembers with its members unchecked, and a kind listed only here would still be
// refused as unknown.
const std::vector<EventShape>& eventShapes() {
    // Built on the first call and kept for the whole run, so the pointer to a shape that
    // checkMembers holds stays valid.
    static const std::vector<EventShape> shapes = {
        {"key", {"down"}},
        {"button", {"down"}},
        {"axis", {"value"}},
        {"mouse", {}},
        {"click", {}},
        {"call", {"component", "method", "value", "args"}},
        {"send", {"message", "value"}},
        {"set", {"component", "field", "value"}},
        {"timescale", {}},
        {"move", {"position", "rotation"}},
        {"activate", {"active"}},
        {"enable", {"component", "enabled"}},
        {"animator", {"bool", "int", "float", "trigger", "value", "layer", "weight"}},
    };
    return shapes;
}

/// An event names one kind and carries only that kind's members: a misspelt member or a second
/// kind would otherwise be ignored without a word.
bool checkMembers(const Value& e, const std::string& at, std::string& error) {
    const EventShape* shape = nullptr;
    // The loop goes on after the first match in order to find a second kind. An event with both
    // "key" and "click" is refused here even though parseEventOfKind read it as a key event.
    for (const EventShape& s : eventShapes()) {
        if (!e.find(s.kind)) continue;
        if (shape) return fail(error, at, std::string("one event has two kinds, ") + shape->kind + " and " + s.kind);
        shape = &s;
    }
    if (!shape) return true;  // reported as an unknown event
    for (const auto& [key, _] : e.asObject()) {
        bool known = key == "t" || key == shape->kind;
        for (const char* m : shape->members) known = known || key == m;
        if (known) continue;
        // The message lists what is allowed. For {"t": 0, "click": "Go", "down": true} as the
        // first event of a bare array it is "/0/down: unknown member of a click event (expected
        // t)".
        std::string expected = "t";
        for (const char* m : shape->members) expected += std::string(", ") + m;
        return fail(error, at + "/" + key,
                    "unknown member of a " + std::string(shape->kind) + " event (expected " + expected + ")");
    }
    return true;
}

/// An animator event is a call of the Animator's operation for that kind of parameter:
/// {"animator": path, "bool"|"int"|"float": name, "value": v}, {"animator": path, "trigger":
/// name}, or {"animator": path, "layer": index, "weight": w}.
bool parseAnimatorEvent(const Value& e, const std::string& at, InputEvent& out, std::string& error) {
    // Stored as an ordinary call, so applyInputEvent needs no case for animators. The arguments go
    // into `args` and hasValue is left alone, since callArgument would append `value` as one more
    // argument.
    out.kind = InputEvent::Kind::Call;
    out.component = "Animator";
    if (!getString(e, "animator", out.name, at, error)) return false;
    struct Form {
        const char* key;
        const char* operation;
        // The test that "value" must pass. It is null for a trigger, which takes only the
        // parameter's name and so ends up with one argument instead of two.
        bool (Value::*valueIs)() const;
        const char* expected;
    };
    static const Form forms[] = {{"bool", "SetBool", &Value::isBool, "expected true or false"},
                                 {"int", "SetInteger", &Value::isIntegral, "expected a whole number"},
                                 {"float", "SetFloat", &Value::isNumber, "expected a number"},
                                 {"trigger", "SetTrigger", nullptr, nullptr}};
    for (const Form& f : forms) {
        if (!e.find(f.key)) continue;
        std::string parameter;
        if (!getString(e, f.key, parameter, at, error)) return false;
        // {"animator": "Zombie", "float": "Speed", "value": 0.5} becomes a call of SetFloat with
        // the arguments "Speed" and 0.5, in that order.
        out.member = f.operation;
        out.args.emplace_back(parameter);
        if (f.valueIs) {
            const Value* v = e.find("value");
            if (!v || !((*v).*f.valueIs)()) return fail(error, at + "/value", f.expected);
            out.args.push_back(*v);
        }
        return true;
    }
    if (const Value* layer = e.find("layer")) {
        const Value* weight = e.find("weight");
        if (!layer->isIntegral() || layer->asNumber() < 0 || layer->asNumber() > 1000)
            return fail(error, at + "/layer", "expected a layer index");
        // Written as !(x >= 0) and not x < 0 so that a NaN is refused as well. The time scale, fps
        // and frame time checks do the same.
        if (!weight || !weight->isNumber() || !(weight->asNumber() >= 0) || weight->asNumber() > 1)
            return fail(error, at + "/weight", "expected a weight in 0..1");
        out.member = "SetLayerWeight";
        out.args = {*layer, *weight};
        return true;
    }
    return fail(error, at, "an animator event needs bool, int, float or trigger (a parameter), or layer and weight");
}

bool parseEventOfKind(const Value& e, const std::string& at, InputEvent& out, std::string& error) {
    // The time is common to all kinds, so it is checked before the kind is known.
    const Value* t = e.find("t");
    if (!t || !t->isNumber() || !std::isfinite(t->asNumber()) || t->asNumber() < 0)
        return fail(error, at + "/t", "expected a time in seconds >= 0");
    out.t = t->asNumber();
    // Writes `dst` only when the member is there and is a boolean; there is no default for a
    // missing one.
    auto needBool = [&](const char* key, bool& dst) {
        const Value* v = e.find(key);
        if (!v || !v->isBool()) return fail(error, at + "/" + key, "expected true or false");
        dst = v->asBool();
        return true;
    };
    // When both members are present the event is read as a key here, and checkMembers then refuses
    // it for having two kinds.
    if (e.find("key") || e.find("button")) {
        bool isKey = e.find("key") != nullptr;
        out.kind = isKey ? InputEvent::Kind::Key : InputEvent::Kind::Button;
        if (!getString(e, isKey ? "key" : "button", out.name, at, error)) return false;
        return needBool("down", out.down);
    }
    if (e.find("axis")) {
        out.kind = InputEvent::Kind::Axis;
        if (!getString(e, "axis", out.name, at, error)) return false;
        const Value* v = e.find("value");
        // The finite test has to come before the clamp below, which would not stop a NaN.
        if (!v || !v->isNumber() || !std::isfinite(v->asNumber()))
            return fail(error, at + "/value", "expected a number (usually -1..1)");
        // Pointer motion axes are unbounded (a window reports what the mouse did in a frame, and
        // recordings of it must replay as they were); every other axis runs -1..1.
        const bool motion = out.name == "Mouse X" || out.name == "Mouse Y" || out.name == "Mouse ScrollWheel";
        // Values out of range are clamped, not refused: 3 on "Horizontal" becomes 1, while 3 on
        // "Mouse X" stays 3.
        const double limit = motion ? 1e6 : 1.0;
        out.number = static_cast<float>(std::clamp(v->asNumber(), -limit, limit));
        return true;
    }
    if (const Value* m = e.find("mouse")) {
        out.kind = InputEvent::Kind::Mouse;
        // A NaN fails the comparison too, so what reaches the casts below is finite and within the
        // limit.
        auto pixel = [](const Value& c) { return c.isNumber() && std::fabs(c.asNumber()) <= kMaxPixels; };
        if (!m->isArray() || m->size() != 2 || !pixel((*m)[0]) || !pixel((*m)[1]))
            return fail(error, at + "/mouse", "expected [x, y] in pixels from the bottom-left corner");
        out.x = static_cast<float>((*m)[0].asNumber());
        out.y = static_cast<float>((*m)[1].asNumber());
        return true;
    }
    if (e.find("click")) {
        out.kind = InputEvent::Kind::Click;
        return getString(e, "click", out.name, at, error);
    }
    if (e.find("call")) {
        out.kind = InputEvent::Kind::Call;
        if (!getString(e, "call", out.name, at, error) || !getString(e, "component", out.component, at, error) ||
            !getString(e, "method", out.member, at, error))
            return false;
        // hasValue records that the member was given, whatever it holds. A call without arguments
        // leaves out both "value" and "args".
        if (const Value* v = e.find("value")) out.value = *v, out.hasValue = true;
        if (const Value* a = e.find("args")) {
            if (out.hasValue) return fail(error, at + "/args", "give value (one argument) or args (several), not both");
            if (!a->isArray() || a->size() == 0 || a->size() > 16)
                return fail(error, at + "/args", "expected an array of 1 to 16 arguments");
            out.args = a->asArray();
        }
        return true;
    }
    if (e.find("send")) {
        out.kind = InputEvent::Kind::Send;
        if (!getString(e, "send", out.name, at, error) || !getString(e, "message", out.member, at, error)) return false;
        if (const Value* v = e.find("value")) out.value = *v, out.hasValue = true;
        return true;
    }
    if (e.find("set")) {
        out.kind = InputEvent::Kind::Set;
        if (!getString(e, "set", out.name, at, error) || !getString(e, "component", out.component, at, error) ||
            !getString(e, "field", out.member, at, error))
            return false;
        // Unlike in a call or a send, the value is required here.
        const Value* v = e.find("value");
        if (!v) return fail(error, at + "/value", "missing the field's new value");
        out.value = *v;
        out.hasValue = true;
        return true;
    }
    if (const Value* v = e.find("timescale")) {
        out.kind = InputEvent::Kind::TimeScale;
        if (!v->isNumber() || !(v->asNumber() >= 0) || v->asNumber() > 100)
            return fail(error, at + "/timescale", "expected a time scale in 0..100");
        out.number = static_cast<float>(v->asNumber());
        return true;
    }
    if (e.find("move")) {
        out.kind = InputEvent::Kind::Move;
        if (!getString(e, "move", out.name, at, error)) return false;
        for (auto [key, slot] : {std::pair{"position", &out.position}, std::pair{"rotation", &out.rotation}}) {
            const Value* v = e.find(key);
            if (!v) continue;
            // Goes through toArgument so that a vector is accepted under the same rule as in a
            // call. The pointer form of any_cast below gives null for any other type instead of
            // throwing.
            std::any a = toArgument(*v);
            if (!std::any_cast<Vector3>(&a)) return fail(error, at + "/" + key, "expected [x, y, z]");
            *slot = std::any_cast<Vector3>(a);
        }
        // A part that was not given stays unset, and applyInputEvent then leaves that side of the
        // transform as it is.
        if (!out.position && !out.rotation) return fail(error, at, "a move needs a position, a rotation or both");
        return true;
    }
    // Activate and Enable reuse `down` for their flag; applyInputEvent reads it back from there.
    if (e.find("activate")) {
        out.kind = InputEvent::Kind::Activate;
        return getString(e, "activate", out.name, at, error) && needBool("active", out.down);
    }
    if (e.find("enable")) {
        out.kind = InputEvent::Kind::Enable;
        return getString(e, "enable", out.name, at, error) && getString(e, "component", out.component, at, error) &&
               needBool("enabled", out.down);
    }
    if (e.find("animator")) return parseAnimatorEvent(e, at, out, error);
    return fail(error, at,
                "unknown event: expected one of key, button, axis, mouse, click, call, send, set, timescale, move, "
                "activate, enable, animator");
}

bool parseEvent(const Value& e, const std::string& at, InputEvent& out, std::string& error) {
    if (!e.isObject()) return fail(error, at, "expected an event object");
    // Values come first, names second. An event whose kind is misspelt therefore fails as an
    // unknown event, and checkMembers can let an event without a kind pass.
    return parseEventOfKind(e, at, out, error) && checkMembers(e, at, error);
}

/// Reports field-read problems of a `set` event to the log.
class LogContext final : public ReadContext {
public:
    // `what` names the event and is put before each message, since the field reader does not know
    // which event it works for.
    explicit LogContext(std::string what) : what_(std::move(what)) {}
    void error(std::string message) override { World::current().log(LogLevel::Error, what_ + ": " + message); }
    // Binds at once despite its name: a `set` event is applied to a world that already has its
    // objects, so there is nothing to wait for. `bind` returns the problem as text, empty when it
    // succeeded.
    void resolveLater(std::string path, std::function<std::string(GameObject&)> bind) override {
        GameObject* o = World::current().Find(path);
        if (!o) {
            error("no object at " + path);
            return;
        }
        std::string problem = bind(*o);
        if (!problem.empty()) error(problem);
    }
    // Nesting inside the value is not tracked, so messages name the event's field but not the
    // place within it.
    void push(std::string_view) override {}
    void pop() override {}

private:
    std::string what_;
};

}  // namespace

// Accepts either a bare array of events or an object with an "events" member. `out` is filled
// along the way, so after a false return it may hold part of the script and should not be used.
bool parseInputScript(const std::string& text, InputScript& out, std::string& error) {
    Value doc;
    std::string why;
    if (!parseJson(text, doc, why)) return fail(error, "/", why);
    // Points into `doc`, which must live until the events have been read.
    const Value* events = &doc;
    std::string base;
    if (doc.isObject()) {
        for (const auto& [key, v] : doc.asObject()) {
            if (key == "scene") {
                // An index is kept as its decimal text, so 2 and "2" name the same scene.
                if (v.isString()) out.scene = v.asString();
                else if (v.isIntegral() && v.asNumber() >= 0)
                    out.scene = std::to_string(static_cast<int64_t>(v.asNumber()));
                else return fail(error, "/scene", "expected a scene index, name or path");
            } else if (key == "seed") {
                // Numbers arrive as doubles, which hold every whole number up to 2^53 exactly;
                // beyond that a seed could change silently.
                if (!v.isIntegral() || v.asNumber() < 0 || v.asNumber() > 9007199254740992.0)
                    return fail(error, "/seed", "expected a whole number in 0..2^53");
                out.seed = static_cast<uint64_t>(v.asNumber());
            } else if (key == "fps") {
                if (!v.isNumber() || !(v.asNumber() > 0) || v.asNumber() > 10000)
                    return fail(error, "/fps", "expected frames a second in (0, 10000]");
                out.fps = v.asNumber();
            } else if (key == "frameTimes") {
                if (!v.isArray()) return fail(error, "/frameTimes", "expected an array of frame durations");
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].isNumber() || !(v[i].asNumber() >= 0) || v[i].asNumber() > 10)
                        return fail(error, "/frameTimes/" + std::to_string(i), "expected a duration in seconds 0..10");
                    out.frameTimes.push_back(v[i].asNumber());
                }
            } else if (key != "events") {
                return fail(error, "/" + key, "unknown member (expected scene, seed, fps, frameTimes, events)");
            }
        }
        // Looked up after the loop, so the members may stand in any order.
        events = doc.find("events");
        base = "/events";
        if (!events) return fail(error, "/events", "missing the array of events");
    }
    if (!events->isArray()) return fail(error, base.empty() ? "/" : base, "expected an array of events");
    // `base` makes the path fit the form of the script: the fourth event is "/3" in a bare array
    // and "/events/3" in an object.
    for (size_t i = 0; i < events->size(); ++i) {
        InputEvent e;
        if (!parseEvent((*events)[i], base + "/" + std::to_string(i), e, error)) return false;
        out.events.push_back(std::move(e));
    }
    if (!out.frameTimes.empty()) {
        // A recording plays its own frames: an event after the last one would never be applied,
        // so the recording was cut short or edited.
        double end = 0;
        // The sum gathers rounding errors, hence the tolerance below. Ten frames of 0.1 add up to
        // slightly less than 1, and an event at 1.0 must still pass; one at 1.1 is refused.
        for (double d : out.frameTimes) end += d;
        // Runs before the sort, while the index in the message still matches the event's place in
        // the script.
        for (size_t i = 0; i < out.events.size(); ++i)
            if (out.events[i].t > end + 1e-9)
                return fail(error, base + "/" + std::to_string(i) + "/t",
                            "the recording is damaged: this event comes after its last frame (frameTimes end at " +
                                Value(end).toJson() + " s)");
    }
    // The sort must be stable: events with equal times, such as a press and a release, keep the
    // order in which the script gives them.
    std::stable_sort(out.events.begin(), out.events.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    return true;
}

// Converts by the JSON kind alone. Each number becomes a double, whole or not, and null or an
// array that is not three coordinates gives an empty std::any.
std::any toArgument(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Bool: return v.asBool();
    case Value::Kind::Number: return v.asNumber();
    case Value::Kind::String: return v.asString();
    case Value::Kind::Array: {
        // The range test comes before the cast, because converting a double that float cannot
        // represent is undefined. It also turns away NaN.
        auto coordinate = [](const Value& c) {
            return c.isNumber() && std::fabs(c.asNumber()) <= std::numeric_limits<float>::max();
        };
        if (v.size() == 3 && coordinate(v[0]) && coordinate(v[1]) && coordinate(v[2]))
            return Vector3(static_cast<float>(v[0].asNumber()), static_cast<float>(v[1].asNumber()),
                           static_cast<float>(v[2].asNumber()));
        return {};
    }
    case Value::Kind::Object: return v;  // a record, read as the operation's argument type
    default: return {};
    }
}

// Converts with the parameter's type at hand. Only a string or null meant for an object or
// component parameter is treated differently; everything else goes through the plain conversion,
// so a string for another type stays a string.
bool toArgument(World& world, const Value& v, const std::string& type, std::any& out, std::string& error) {
    const bool wantsObject = type == "object" || type.rfind("component ", 0) == 0;
    if (!wantsObject || !(v.isString() || v.isNull())) {
        out = toArgument(v);
        return true;
    }
    GameObject* o = v.isNull() ? nullptr : world.Find(v.asString());
    if (!o && !v.isNull()) {
        error = "no object at " + v.asString();
        return false;
    }
    // Holds a GameObject* even when the type names a component. For a JSON null it is a null
    // pointer of that type, which differs from an empty std::any.
    out = o;
    return true;
}

namespace {

/// The call event's arguments as the operation takes them: none, one, or a list of several.
bool callArgument(World& world, const InputEvent& e, const MethodInfo& m, std::any& out, std::string& error) {
    // The parser lets a call have "value" or "args" but not both, so this list comes from one of
    // the two.
    std::vector<Value> given = e.args;
    if (e.hasValue) given.push_back(e.value);
    // With nothing given the count is not compared: `out` stays as the caller made it, and the
    // operation is called with that.
    if (given.empty()) return true;
    // This check must precede the conversion loop, which uses the same index for `given` and
    // argTypes.
    if (given.size() != m.argTypes.size()) {
        error = "takes " + std::to_string(m.argTypes.size()) + " argument" + (m.argTypes.size() == 1 ? "" : "s") +
                (m.argTypes.empty() ? "" : " (" + m.argType + ")") + ", got " + std::to_string(given.size());
        return false;
    }
    std::vector<std::any> list(given.size());
    for (size_t i = 0; i < given.size(); ++i)
        if (!toArgument(world, given[i], m.argTypes[i], list[i], error)) return false;
    // A single argument is passed bare, so "args": [5] and "value": 5 reach the operation alike.
    // Several are passed as one std::any holding a vector of them, in script order.
    if (list.size() == 1) out = std::move(list[0]);
    else out = std::move(list);
    return true;
}

}  // namespace

void applyInputEvent(World& world, const InputEvent& e) {
    InputState& in = world.input();
    // Between frames the event belongs to the frame about to start: with frameCount at 10 it is
    // stamped 11, but 10 when applied inside that frame.
    int64_t frame = world.time().frameCount + (world.inFrame() ? 0 : 1);  // the frame this starts
    // The lookup happens when the event is applied, so it can find objects created since the
    // script was parsed. A null result is already logged, and the cases below just skip their
    // work.
    auto target = [&]() -> GameObject* {
        GameObject* o = world.Find(e.name);
        if (!o) world.log(LogLevel::Error, "input: no object at " + e.name);
        return o;
    };
    switch (e.kind) {
    case InputEvent::Kind::Key:
    case InputEvent::Kind::Button: in.setHeld(e.name, e.down, frame); break;
    case InputEvent::Kind::Axis:
        // Replaces the axis value, whereas pointer motion below adds to it.
        in.axes[e.name] = e.number;
        // A recorded "Mouse X" holds the frame's pointer motion already.
        if (e.name == "Mouse X") in.pointerTurn.x = 0;
        if (e.name == "Mouse Y") in.pointerTurn.y = 0;
        break;
    case InputEvent::Kind::Mouse: {
        Vector2 p{e.x, e.y};
        // Taken before mousePosition is overwritten. Deltas add up over several events: from x =
        // 100, moves to 110 and then 125 add 25 to mouseDelta.
        Vector2 motion = p - in.mousePosition;
        in.mouseDelta = in.mouseDelta + motion;
        in.mousePosition = p;
        // Pointer motion turns the camera as a window's does (up positive, as y is).
        Vector2 turn = motion * InputState::kPointerTurnPerPixel;
        // A zero turn writes nothing, so a purely vertical motion leaves "Mouse X" untouched.
        if (turn.x != 0) in.axes["Mouse X"] += turn.x;
        if (turn.y != 0) in.axes["Mouse Y"] += turn.y;
        // Keeps the pointer's share beside the axes, so that a later axis event for "Mouse X" or
        // "Mouse Y" can replace the axis and zero the share with it.
        in.pointerTurn = in.pointerTurn + turn;
        break;
    }
    case InputEvent::Kind::Click:
        if (GameObject* o = target()) {
            if (!o->activeInHierarchy())  // a button of a hidden panel cannot be tapped
                world.log(LogLevel::Error, "input: " + e.name + " is inactive");
            else if (!o->SendMessage("OnPointerClick", {}, SendMessageOptions::DontRequireReceiver))
                world.log(LogLevel::Error, "input: " + e.name + " is not a button");
        }
        break;
    case InputEvent::Kind::Call:
        if (GameObject* o = target()) {
            Component* c = o->GetComponentByTypeName(e.component);
            // A missing component also leaves `m` null, so one message covers both a missing
            // component and a missing method.
            const MethodInfo* m = c ? c->typeInfo().findMethod(e.member) : nullptr;
            std::any argument;
            std::string why;
            if (!m) world.log(LogLevel::Error, "input: " + e.name + " has no " + e.component + "." + e.member);
            else if (!callArgument(world, e, *m, argument, why))
                world.log(LogLevel::Error, "input: " + e.name + " " + e.component + "." + e.member + ": " + why);
            else m->call(c, argument);
        }
        break;
    case InputEvent::Kind::Send:
        // No parameter type is consulted here, so a string is sent as text and not looked up as an
        // object, unlike in a call.
        if (GameObject* o = target()) o->SendMessage(e.member, e.hasValue ? toArgument(e.value) : std::any{});
        break;
    case InputEvent::Kind::TimeScale: world.setTimeScale(e.number); break;
    case InputEvent::Kind::Move:
        if (GameObject* o = target()) {
            if (e.position) o->transform().setPosition(*e.position);
            if (e.rotation) o->transform().setEulerAngles(*e.rotation);
            world.objectsMoved();  // queries in this frame see it where it now stands
        }
        break;
    case InputEvent::Kind::Activate:
        if (GameObject* o = target()) o->SetActive(e.down);
        break;
    case InputEvent::Kind::Enable:
        if (GameObject* o = target()) {
            if (Component* c = o->GetComponentByTypeName(e.component)) c->setEnabled(e.down);
            else world.log(LogLevel::Error, "input: " + e.name + " has no " + e.component);
        }
        break;
    case InputEvent::Kind::Set:
        if (GameObject* o = target()) {
            Component* c = o->GetComponentByTypeName(e.component);
            const FieldInfo* f = c ? c->typeInfo().findField(e.member) : nullptr;
            if (!f) {
                world.log(LogLevel::Error, "input: " + e.name + " has no field " + e.component + "." + e.member);
            } else {
                LogContext ctx("input: set " + e.name + " " + e.component + "." + e.member);
                // Problems go to `ctx` and are not returned, so the two notifications below run in
                // either case. They must follow the read, so that whatever reacts to them finds
                // the new value.
                f->read(static_cast<void*>(c), e.value, ctx);
                c->fieldsWritten();
                o->transform().touch();  // systems that keep copies of its components look again
            }
        }
        break;
    }
}

}  // namespace horde
