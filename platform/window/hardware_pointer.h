// The pointer image as the system's own (hardware) pointer, where the platform offers one: the
// automatic cursor mode. Otherwise, or in the forced software mode, the UI draws it.
#pragma once

#include <SDL.h>

#include "platform/ui.h"

namespace horde {

class HardwarePointer {
public:
    HardwarePointer() = default;
    HardwarePointer(const HardwarePointer&) = delete;
    ~HardwarePointer();
    /// Follows the current pointer image; true when the system shows it (the UI must not).
    bool update(const CursorImage& image);

private:
    void release();
    SDL_Cursor* cursor_ = nullptr;
    std::string name_;
    const void* pixels_ = nullptr;
    CursorMode mode_ = CursorMode::Auto;
    Vector2 hotspot_;
    bool shown_ = false;
    bool known_ = false;
};

}  // namespace horde
