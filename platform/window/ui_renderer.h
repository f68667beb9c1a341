// Draws the UI model: overlay canvases over the frame, world-space canvases inside each camera's
// view (health bars over zombies), the immediate-mode labels and the pointer image; and routes
// the mouse to buttons (hover and press tints, clicks).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/rendering.h"
#include "platform/ui.h"
#include "platform/window/flat_batch.h"
#include "platform/window/font.h"
#include "platform/window/images.h"

namespace horde {

class UiRenderer {
public:
    /// Loads the font (a missing font is a warning: texts are not drawn).
    void init();
    /// Takes mouse events for buttons; returns a button clicked this event, or null.
    void handle(const SDL_Event& e, Vector2 pointer);
    /// Runs the clicks gathered since the last frame (before the world's step).
    void deliverClicks();
    /// World-space canvases seen by `camera`.
    void drawWorldCanvases(FlatBatch& batch, Camera& camera, const Matrix4x4& viewProj);
    /// Overlay canvases, labels and (unless the system shows it) the pointer image, over the
    /// whole frame of width × height pixels.
    void drawOverlay(FlatBatch& batch, int width, int height, Vector2 pointer, bool drawPointer);

private:
    void drawCanvas(FlatBatch& batch, Canvas& canvas, const Matrix4x4* toWorld);
    void drawImage(FlatBatch& batch, Image& image, const Rect& r, const Matrix4x4* toWorld);
    void drawText(FlatBatch& batch, const std::string& text, int pixelSize, Color color, const Rect& r, int column,
                  int row, bool wrap, const Matrix4x4* toWorld);
    void emitQuad(FlatBatch& batch, const Rect& r, Color c, float u0, float v0, float u1, float v1,
                  const Matrix4x4* toWorld);
    Color tint(const Graphic& g) const;
    Color shade(const Graphic& g) const;  // tint, faded by opacity_
    /// Cuts what follows to `clip` (screen pixels), or stops cutting when null.
    void clipTo(FlatBatch& batch, const Rect* clip);

    Font font_;
    ImageLibrary images_;
    Ref<Button> hovered_, pressed_;
    float opacity_ = 1;  // of the world-space canvas being drawn
    std::vector<Ref<Button>> clicks_;
    std::vector<GlyphQuad> glyphs_;
    bool clipping_ = false;
    Rect clip_;
};

}  // namespace horde
