// Audio clips are named sounds from the game's catalogue (docs/audio.md); the sound device
// synthesises each by its name, so no sound files ship with the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflect.h"

namespace horde {

struct ClipInfo {
    const char* name;
    float length;             // seconds
    const char* description;  // what the synthesiser makes of it
};

/// Every clip the game knows, by name.
const std::vector<ClipInfo>& clipCatalogue();

struct AudioClip {
    std::string name;  // empty: no clip
    float length = 0;  // seconds

    explicit operator bool() const { return !name.empty(); }
    /// The catalogue's clip of that name, or no clip (with an error logged) for an unknown name.
    static AudioClip named(std::string_view name);

    /// A scene value is null (no clip) or a catalogue name; an unknown name is an error.
    static bool fromValue(const Value& v, AudioClip& out, ReadContext& ctx);
    Value toValue() const { return name.empty() ? Value() : Value(name); }
    static std::string typeName() { return "audio clip"; }
};

}  // namespace horde
