#include "platform/navigation/scene_geometry.h"

namespace horde {

// Colliders come with the physics platform; until then a scene bakes nothing.
void collectStaticTriangles(const Scene&, LayerMask, std::vector<Vector3>&, std::vector<int>&) {}

}  // namespace horde
