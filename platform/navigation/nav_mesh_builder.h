// Bakes a tiled Detour nav mesh from world-space triangles with Recast.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/navigation.h"

class dtNavMesh;

namespace horde {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourMesh = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

/// The baked mesh, or null with `error` set when the input is unusable or nothing is walkable.
/// Deterministic: the same triangles and settings give the same mesh.
DetourMesh bakeNavMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                       const NavMeshBuildSettings& settings, std::string& error);

}  // namespace horde
