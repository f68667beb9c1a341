// How a world-space canvas (a zombie's health bar) shows from the camera: it fades out and
// hides as the camera comes close, keeps a sane size on screen however close it is, and never
// covers the screen's centre, where the crosshair is.
#pragma once

namespace horde {

struct WorldCanvasFit {
    float opacity = 1;  // multiplies every graphic's alpha
    float scale = 1;    // about the canvas's centre, at most 1
};

struct WorldCanvasView {
    float distance;         // metres from the camera to the canvas
    float worldWidth;       // metres across
    float screenWidthAt1m;  // metres the screen spans at 1 m (2 tan(fov/2) × aspect)
};

inline constexpr float kWorldCanvasHiddenNear = 1.5f;  // metres: hidden nearer than this
inline constexpr float kWorldCanvasFullFrom = 3.0f;    // metres: fully shown from here
inline constexpr float kWorldCanvasMaxWidth = 0.12f;   // share of the screen's width

/// The fade and the size cap for `view`.
WorldCanvasFit fitWorldCanvas(const WorldCanvasView& view);

}  // namespace horde
