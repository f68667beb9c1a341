// The game's sounds, synthesised from their names at start-up: no sound files ship with the
// game. Names are matched by what they say ("gunshot", "zombie_groan", "zombie_strike",
// "countdown", "wave_start", "wave_end", "ui_click", ...); any other name gets a soft tone.
#pragma once

#include <string_view>
#include <vector>

namespace horde {

/// Mono samples in -1..1 at `sampleRate`, exactly `seconds` long (at least one sample).
std::vector<float> synthesise(std::string_view name, float seconds, int sampleRate);

}  // namespace horde
