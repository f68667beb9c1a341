// Records a session as a `horde sim` input script: the scene, the seed, the frame durations and
// every change of the input the game saw (keys and buttons, axes, the pointer, button clicks), so
// that `horde sim --input FILE` plays the same session again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace horde {

class InputRecorder {
public:
    InputRecorder(std::string scene, uint64_t seed, double fps);
    ~InputRecorder();
    /// Starts watching the world's button clicks.
    void attach(World& world);
    /// After everything that sets this frame's input (devices, a bot), before the frame runs.
    void capture(World& world);
    /// After the frame ran for `frameSeconds` of unscaled time.
    void frameDone(double frameSeconds);
    /// Writes the script; false with `error` set when the file cannot be written.
    bool write(const std::string& path, std::string& error) const;
    size_t eventCount() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace horde
