// Runs a world headless at a fixed frame duration, applying an input script (shared by
// `horde sim`, `horde play` without a display, and tests).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/input_script.h"

namespace horde {

struct RunOptions {
    std::string scene = "0";  // index, name or path
    bool sceneGiven = false;  // given on the command line: wins over the input script's
    std::optional<double> seconds;
    std::optional<int64_t> frames;
    double fps = 60;
    bool fpsGiven = false;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::vector<double> dumpAt;
    Vector2 screen{1280, 720};
    std::string assetRoot;
    bool echoLog = false;
    bool collapseEcho = false;
    /// Non-empty: web requests are answered from the files of this folder (FolderWeb).
    std::string webFolder;
    /// Called after every frame; returning false ends the run early.
    std::function<bool(World&)> afterFrame;
    /// Called at the start of every frame, after the script's events (a bot at the controls).
    std::function<void(World&)> beforeFrame;
};

/// Opens the scene in a new world; false with `error` set for an unknown scene or a bad
/// document.
bool openScene(World& world, const std::string& scene, std::string& error);

/// Plays the run; returns 0, or 2 with `error` set.
int runHeadless(const RunOptions& options, const InputScript& script, std::ostream* trace, std::string& error);

}  // namespace horde
