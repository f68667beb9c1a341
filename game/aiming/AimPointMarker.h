// How the aim add-ons mark their aim point in the scene view: two red wire squares round it,
// lying on the ground for an aim in the world, or facing the viewer for a side-view aim.
#pragma once

#include "platform/engine.h"

namespace horde {

/// Draws the two squares (0.1 m and 0.5 m across) with the Gizmos functions.
void DrawAimPointMarker(Vector3 aimPoint, bool inViewPlane);

}  // namespace horde
