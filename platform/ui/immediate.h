// The pointer image and the immediate-mode GUI: labels drawn by components in their OnGUI pass.
#pragma once

#include <string>

#include "platform/engine/math.h"
#include "platform/engine/reflect.h"
#include "platform/ui/rect.h"
#include "platform/ui/texture.h"

namespace horde {

enum class CursorMode { Auto, ForceSoftware };

/// The pointer's image; an empty texture is the system's own pointer.
struct CursorImage {
    Texture2D texture;
    Vector2 hotspot;  // pixels from the image's top-left corner
    CursorMode mode = CursorMode::Auto;
};

namespace Cursor {
/// Sets the pointer image of the running world (it stays through scene changes).
void SetCursor(const Texture2D& texture, Vector2 hotspot, CursorMode mode);
const CursorImage& current();
/// Locks the pointer to the window and hides it, so that mouse motion only turns the view
/// ("Mouse X"/"Mouse Y" still report it). The window applies it; headless it is only a flag.
void SetLocked(bool locked);
bool locked();
}  // namespace Cursor

/// One label of the immediate-mode GUI. Rectangles are in pixels from the top-left corner of
/// the screen, y down, as immediate-mode GUIs place them.
struct GuiLabel {
    Rect rect;
    std::string text;
    int fontSize = 14;
    Color color = Color::white();
};

namespace GUI {
/// Draws a label in this frame (text runs beyond a small rectangle rather than being cut).
void Label(const Rect& rect, std::string text, int fontSize = 14, Color color = Color::white());
}  // namespace GUI

}  // namespace horde

HORDE_ENUM(horde::CursorMode, "Auto", "ForceSoftware");
