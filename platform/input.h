// The input platform: named keys, buttons and axes and the pointer, as the game reads them.
// The headless runner fills them from an input script, the window from the devices, with the
// same names (docs/sim.md lists them).
#pragma once

#include <string_view>

#include "platform/engine/world.h"

namespace horde::Input {

/// Held this frame. Keys and buttons share one namespace of names ("W", "LeftShift", "Fire1").
inline bool GetKey(std::string_view name) {
    auto& in = World::current().input();
    auto it = in.held.find(name);
    return it != in.held.end() && it->second;
}
/// Went down in this frame.
inline bool GetKeyDown(std::string_view name) {
    auto& w = World::current();
    auto it = w.input().downAt.find(name);
    return it != w.input().downAt.end() && it->second == w.time().frameCount;
}
/// Went up in this frame.
inline bool GetKeyUp(std::string_view name) {
    auto& w = World::current();
    auto it = w.input().upAt.find(name);
    return it != w.input().upAt.end() && it->second == w.time().frameCount;
}
inline bool GetButton(std::string_view name) { return GetKey(name); }
inline bool GetButtonDown(std::string_view name) { return GetKeyDown(name); }
inline bool GetButtonUp(std::string_view name) { return GetKeyUp(name); }
/// A named axis in -1..1 ("Horizontal", "Vertical", "Mouse X", "Mouse Y").
inline float GetAxis(std::string_view name) {
    auto& in = World::current().input();
    auto it = in.axes.find(name);
    return it == in.axes.end() ? 0.0f : it->second;
}
inline float GetAxisRaw(std::string_view name) { return GetAxis(name); }
/// Pointer position in pixels from the bottom-left corner of the screen.
inline Vector2 mousePosition() { return World::current().input().mousePosition; }
/// How far the pointer moved this frame, in pixels (up positive).
inline Vector2 mouseDelta() { return World::current().input().mouseDelta; }
inline Vector2 screenSize() { return World::current().input().screenSize; }

}  // namespace horde::Input
