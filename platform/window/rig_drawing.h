// Humanoid rigs drawn from their bones: the meshes a SkinnedMeshRenderer adds to the frame.
#pragma once

#include <vector>

#include "platform/window/scene_renderer.h"

namespace horde {

/// Appends the limbs of every enabled SkinnedMeshRenderer's rig, with fewer limbs for rigs that
/// cover few pixels as seen from `eye` (`pixelsPerUnit` at unit distance).
void gatherRigs(std::vector<MeshItem>& out, Vector3 eye, float pixelsPerUnit);

}  // namespace horde
