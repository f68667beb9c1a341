// The triangles a scene's nav mesh is baked from.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace horde {

/// Appends the world-space triangles of the scene's static colliders (enabled, on active
/// objects, not triggers, not moved by a non-kinematic rigid body) on `layers`.
void collectStaticTriangles(const Scene& scene, LayerMask layers, std::vector<Vector3>& vertices,
                            std::vector<int>& indices);

}  // namespace horde
