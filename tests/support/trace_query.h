// Questions tests ask of a recorded trace: when did a record first appear, how many are there,
// and UI taps sent the way `horde sim` sends them.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/input_script.h"
#include "support/scene_fixture.h"

namespace horde::test {

/// Records of `kind` whose member `key` is the string `value`.
inline std::vector<Value> recordsWith(const SceneFixture& f, const std::string& kind, const std::string& key,
                                      const std::string& value) {
    std::vector<Value> out;
    for (Value& r : f.records(kind))
        if (const Value* m = r.find(key); m && m->isString() && m->asString() == value) out.push_back(std::move(r));
    return out;
}

/// Unscaled time (`real`) of the first such record, or -1.
inline double firstReal(const SceneFixture& f, const std::string& kind, const std::string& key,
                        const std::string& value) {
    auto rs = recordsWith(f, kind, key, value);
    return rs.empty() ? -1.0 : rs.front().find("real")->asNumber();
}

/// The `text` records' contents for one object, in order.
inline std::vector<std::string> textsOf(const SceneFixture& f, const std::string& object) {
    std::vector<std::string> out;
    for (const Value& r : recordsWith(f, "text", "object", object)) out.push_back(r.find("text")->asString());
    return out;
}

/// Unscaled time at which `object`'s text first became `text` (at or after `from`), or -1.
inline double textAt(const SceneFixture& f, const std::string& object, const std::string& text, double from = 0) {
    for (const Value& r : recordsWith(f, "text", "object", object))
        if (r.find("text")->asString() == text && r.find("real")->asNumber() >= from - 1e-9)
            return r.find("real")->asNumber();
    return -1.0;
}

/// A tap on the button at `path`, delivered as `horde sim`'s click event is.
inline void click(SceneFixture& f, const std::string& path) {
    InputEvent e;
    e.kind = InputEvent::Kind::Click;
    e.name = path;
    applyInputEvent(f.world(), e);
}

/// A key or button pressed or let go, delivered as `horde sim`'s key event is.
inline void hold(SceneFixture& f, const std::string& name, bool down) {
    InputEvent e{InputEvent::Kind::Key};
    e.name = name;
    e.down = down;
    applyInputEvent(f.world(), e);
}

/// A key or button held for one frame and then let go, as a player taps it.
inline void tap(SceneFixture& f, const std::string& name) {
    hold(f, name, true);
    f.frames(1);
    hold(f, name, false);
    f.frames(1);
}

}  // namespace horde::test
