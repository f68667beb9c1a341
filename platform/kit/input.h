// The character kit's input: its axes, the pointer and its action buttons, over the platform's
// named input (docs/input.md lists the names behind each action).
#pragma once

#include <string_view>

#include "platform/input.h"

namespace horde {

class QorInput {
public:
    enum class Button { Fire, Aim, Run, Jump, Crouch, Reload, Interact };

    /// A named axis: "Horizontal", "Vertical" (movement, -1..1), "RotateHorizontal",
    /// "RotateVertical" (the right stick, -1..1), "Mouse X", "Mouse Y" (pointer motion).
    static float GetAxis(std::string_view axis) { return Input::GetAxis(axis); }
    /// Pointer position in pixels from the bottom-left corner of the screen.
    static Vector2 GetMousePosition() { return Input::mousePosition(); }
    static bool GetButton(Button b) { return Input::GetKey(inputName(b)); }
    static bool GetButtonDown(Button b) { return Input::GetKeyDown(inputName(b)); }
    static bool GetButtonUp(Button b) { return Input::GetKeyUp(inputName(b)); }

    /// The platform's input name behind an action.
    static constexpr std::string_view inputName(Button b) {
        switch (b) {
        case Button::Fire: return "Fire1";
        case Button::Aim: return "Fire2";
        case Button::Run: return "LeftShift";
        case Button::Jump: return "Jump";
        case Button::Crouch: return "C";
        case Button::Reload: return "R";
        case Button::Interact: return "E";
        }
        return "";
    }
};

}  // namespace horde
