/*
 * Turns the camera's distance into a fade and a shrink, each worked out on its own.
 */
#include "platform/ui/world_canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace horde {

WorldCanvasFit fitWorldCanvas(const WorldCanvasView& v) {
    WorldCanvasFit fit;
    if (!(v.distance > kWorldCanvasHiddenNear)) return {0, 1};  // NaN too
    fit.opacity =
        std::clamp((v.distance - kWorldCanvasHiddenNear) / (kWorldCanvasFullFrom - kWorldCanvasHiddenNear), 0.0f, 1.0f);
    // A canvas 1 m wide, 2 m away, on a screen spanning 2 m at 1 m, has share 0.25 and scale 0.12
    // / 0.25 = 0.48.
    const float share = v.worldWidth / (v.distance * v.screenWidthAt1m);
    if (std::isfinite(share) && share > kWorldCanvasMaxWidth) fit.scale = kWorldCanvasMaxWidth / share;
    return fit;
}

}  // namespace horde
