/*
 * Draws each square as a wire cube with one side of zero: depth for a view-plane aim, height
 * otherwise.
 */
#include "game/aiming/AimPointMarker.h"

#include "platform/rendering.h"

namespace horde {

void DrawAimPointMarker(Vector3 aimPoint, bool inViewPlane) {
    Gizmos::color = Color::red();
    for (const float across : {0.1f, 0.5f})
        Gizmos::DrawWireCube(aimPoint, inViewPlane ? Vector3(across, across, 0) : Vector3(across, 0, across));
}

}  // namespace horde
