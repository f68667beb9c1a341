// The keyboard, the mouse and game controllers, mapped to the names the game reads (the same
// names as `horde sim` input scripts; docs/input.md lists them). Controllers come and go while
// playing; each frame the held names are the union over every device, so unplugging one
// releases only what it held.
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "platform/engine.h"

namespace horde {

class InputDevices {
public:
    InputDevices() = default;
    InputDevices(const InputDevices&) = delete;
    ~InputDevices();
    /// Takes one SDL event (keys, buttons, motion, wheel, controllers coming and going).
    void handle(const SDL_Event& e);
    /// Writes this frame's held names, their edges, axes and the pointer into `in`, for the
    /// frame `frame` about to run. `windowSize` and `drawableSize` convert pointer pixels.
    void apply(InputState& in, int64_t frame, float dt, Vector2 windowSize, Vector2 drawableSize);
    /// Forgets keyboard and mouse input (the overlay has the focus).
    void setBlocked(bool keyboard, bool mouse) {
        blockKeyboard_ = keyboard;
        blockMouse_ = mouse;
    }
    int controllerCount() const { return static_cast<int>(controllers_.size()); }
    /// The key name of an SDL scancode ("W", "LeftShift", "F11"), or "" for keys without one.
    static const char* keyName(SDL_Scancode code);

private:
    void addController(int deviceIndex);
    void removeController(SDL_JoystickID id);

    std::set<SDL_Scancode> keys_;
    uint32_t mouseButtons_ = 0;
    // Presses since the last frame, kept even when released again before it: a tap shorter
    // than a frame is down for one frame and up after it.
    std::set<SDL_Scancode> tappedKeys_;
    uint32_t tappedMouseButtons_ = 0;
    std::set<std::pair<SDL_JoystickID, int>> tappedPadButtons_;
    Vector2 pointer_;       // window pixels from the top-left
    Vector2 pointerDelta_;  // since the last frame
    float wheel_ = 0;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::set<std::string, std::less<>> held_;  // names held in the last frame
    bool blockKeyboard_ = false, blockMouse_ = false;
};

}  // namespace horde
