// The window platform: an SDL2 window with OpenGL 3.3 drawing of the scene and its UI, the
// keyboard, mouse and game controllers, the sound device and the developer overlay. Linked into
// the game executable only; headless runs and tests never touch it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine.h"

namespace horde {

/// Where one frame's time went, in seconds of real time.
struct FrameTiming {
    double step = 0;   // the world's frame: game code, physics, animation
    double draw = 0;   // drawing and presenting, until the GPU is done
    double total = 0;  // the whole frame, input included
    int drawCalls = 0;
    int meshes = 0;
};

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool sound = true;
    bool resizable = true;
    /// Start with the developer overlay shown (F1 toggles it).
    bool overlay = false;
    /// Ends the loop after this many frames (screenshots, benchmarks).
    std::optional<int64_t> frames;
    /// Each frame lasts exactly 1/fixedFps seconds of game time (0: the measured frame time).
    double fixedFps = 0;
    /// Adjusts each measured frame duration before the frame is played (a recorder rounds it so
    /// that its replay adds up to the very same times).
    std::function<double(double seconds)> adjustFrameTime;
    /// Written as a PNG after the last frame.
    std::string screenshotPath;
    /// Seed, asset root and log echo of the world.
    WorldOptions world;
    /// Opens the first scene; false with `error` set ends the run before the window shows.
    std::function<bool(World&, std::string& error)> openScene;
    /// Called before every frame, after the devices' input (a bot at the controls).
    std::function<void(World&)> beforeFrame;
    /// Called after every drawn frame; false ends the loop.
    std::function<bool(World&, const FrameTiming&)> afterFrame;
};

enum class WindowResult {
    Closed,     // the player closed the window or the frame budget ran out
    NoDisplay,  // no video device: the caller may play headless instead
    Failed,     // something else went wrong; see the error text
};

/// Opens the window and plays until it closes. Never throws; every device that is missing
/// (sound, controllers) is reported once in the log and play goes on without it.
WindowResult RunWindow(const WindowOptions& options, std::string& error);

}  // namespace horde
