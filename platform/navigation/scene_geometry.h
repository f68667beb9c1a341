// The triangles a scene's nav mesh is baked from.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace horde {

/// Appends the world-space triangles of the scene's static colliders on `layers`: enabled, on
/// active objects, not triggers, and not on (or under) an object that moves itself (one with a
/// NavMeshAgent, a CharacterController or a Rigidbody).
void collectStaticTriangles(const Scene& scene, LayerMask layers, std::vector<Vector3>& vertices,
                            std::vector<int>& indices);

}  // namespace horde
