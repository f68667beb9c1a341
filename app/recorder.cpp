#include "app/recorder.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/ui.h"

namespace horde {

using json = nlohmann::ordered_json;

struct InputRecorder::State {
    std::string scene;
    uint64_t seed = 1;
    double fps = 60;
    InputState last;
    std::vector<std::string> clicks;  // since the last capture, as object paths or "#id"
    std::vector<json> pending;        // this frame's events, until its end time is known
    std::vector<json> events;
    std::vector<double> frameTimes;
    double end = 0;  // the frame durations summed as the runner sums them
};

InputRecorder::InputRecorder(std::string scene, uint64_t seed, double fps) : s_(std::make_unique<State>()) {
    s_->scene = std::move(scene);
    s_->seed = seed;
    s_->fps = fps;
}

InputRecorder::~InputRecorder() = default;

void InputRecorder::attach(World& world) {
    s_->last = world.input();
    State* s = s_.get();
    auto* ui = world.system<UiSystem>();
    if (!ui) return;
    ui->setClickObserver([s, &world](Button& b) {
        // By path when that names this very button, else by id (copies often share names).
        GameObject* o = b.gameObject();
        std::string path = o->path();
        s->clicks.push_back(world.Find(path) == o ? path : "#" + std::to_string(o->instanceId()));
    });
}

namespace {
bool isButton(const std::string& name) {
    static const std::set<std::string> buttons = {"Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel"};
    return buttons.count(name) > 0;
}
bool heldIn(const InputState& in, const std::string& name) {
    auto it = in.held.find(name);
    return it != in.held.end() && it->second;
}
float axisIn(const InputState& in, const std::string& name) {
    auto it = in.axes.find(name);
    return it == in.axes.end() ? 0.0f : it->second;
}
}  // namespace

void InputRecorder::capture(World& world) {
    const InputState& now = world.input();
    InputState& last = s_->last;
    std::set<std::string> names;
    for (auto& [n, _] : now.held) names.insert(n);
    for (auto& [n, _] : last.held) names.insert(n);
    for (const std::string& n : names) {
        const bool down = heldIn(now, n);
        if (down != heldIn(last, n)) s_->pending.push_back({{isButton(n) ? "button" : "key", n}, {"down", down}});
    }
    // The pointer first: its motion turns "Mouse X"/"Mouse Y" in the replay, and the axes written
    // after it then set the exact values the window reported (motion and stick together).
    const bool pointerMoved =
        now.mousePosition.x != last.mousePosition.x || now.mousePosition.y != last.mousePosition.y;
    if (pointerMoved) s_->pending.push_back({{"mouse", {now.mousePosition.x, now.mousePosition.y}}});
    names.clear();
    for (auto& [n, _] : now.axes) names.insert(n);
    for (auto& [n, _] : last.axes) names.insert(n);
    for (const std::string& n : names) {
        const bool turnedByPointer = pointerMoved && (n == "Mouse X" || n == "Mouse Y");
        if (axisIn(now, n) != axisIn(last, n) || turnedByPointer)
            s_->pending.push_back({{"axis", n}, {"value", axisIn(now, n)}});
    }
    for (const std::string& c : s_->clicks) s_->pending.push_back({{"click", c}});
    s_->clicks.clear();
    last.held = now.held;
    last.axes = now.axes;
    last.mousePosition = now.mousePosition;
}

void InputRecorder::frameDone(double frameSeconds) {
    // The runner applies an event in the first frame whose end time reaches its t.
    s_->end = s_->end + frameSeconds;
    s_->frameTimes.push_back(frameSeconds);
    for (json& e : s_->pending) {
        json timed = {{"t", s_->end}};
        timed.update(e);
        s_->events.push_back(std::move(timed));
    }
    s_->pending.clear();
}

size_t InputRecorder::eventCount() const { return s_->events.size(); }

bool InputRecorder::write(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = path + ": cannot write the recording";
        return false;
    }
    // One event a line, so that a recording reads (and diffs) well.
    out << "{\n  \"scene\": " << json(s_->scene).dump() << ",\n  \"seed\": " << s_->seed
        << ",\n  \"fps\": " << json(s_->fps).dump() << ",\n  \"frameTimes\": " << json(s_->frameTimes).dump()
        << ",\n  \"events\": [";
    for (size_t i = 0; i < s_->events.size(); ++i) out << (i ? ",\n    " : "\n    ") << s_->events[i].dump();
    out << "\n  ]\n}\n";
    out.flush();
    if (!out) {
        error = path + ": the recording could not be written completely";
        return false;
    }
    return true;
}

}  // namespace horde
