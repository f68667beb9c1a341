/*
 * Shows a cursor image through SDL and tells the caller whether that worked. update compares the
 * image with the one it saw last and rebuilds the SDL cursor only on a change, so it can be called
 * repeatedly at little cost.
 */
#include "platform/window/hardware_pointer.h"

#include "platform/window/images.h"

namespace horde {

HardwarePointer::~HardwarePointer() { release(); }

void HardwarePointer::release() {
    if (cursor_) {
        // Switches to the default first, so that the cursor being freed is no longer the active
        // one.
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(cursor_);
        cursor_ = nullptr;
    }
}

bool HardwarePointer::update(const CursorImage& image) {
    const Texture2D& t = image.texture;
    bool same =
        known_ && t.name == name_ && t.pixels.get() == pixels_ && image.mode == mode_ && image.hotspot == hotspot_;
    if (same) return shown_;
    // Remembered before the attempt, so a failed image is not retried until it changes. pixels_
    // serves only for comparison.
    known_ = true;
    name_ = t.name;
    pixels_ = t.pixels.get();
    mode_ = image.mode;
    hotspot_ = image.hotspot;
    release();
    shown_ = false;
    if (!t || image.mode != CursorMode::Auto) return false;

    int w = t.width, h = t.height;
    // Declared out here because the surface borrows its pixels and does not copy them.
    std::vector<uint8_t> named;
    const uint8_t* px = nullptr;
    if (t.pixels && w > 0 && h > 0 && t.pixels->size() >= static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        px = t.pixels->data();
    } else {
        named = ImageLibrary::namedPixels(t.name, w, h);
        px = named.empty() ? nullptr : named.data();
    }
    if (!px) return false;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // The hotspot has to lie inside the image: 0 to 31 for a width of 32.
    int hx = std::clamp(static_cast<int>(image.hotspot.x), 0, w - 1),
        hy = std::clamp(static_cast<int>(image.hotspot.y), 0, h - 1);
    cursor_ = SDL_CreateColorCursor(s, hx, hy);  // copies the pixels
    SDL_FreeSurface(s);
    if (!cursor_) return false;
    SDL_SetCursor(cursor_);
    shown_ = true;
    return true;
}

}  // namespace horde
