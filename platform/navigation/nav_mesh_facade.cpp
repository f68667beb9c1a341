// The NavMesh query functions: thin calls into the current world's navigation system.
#include "platform/navigation/navigation_system.h"

namespace horde {

namespace NavMesh {

// Looked up on each call, so the functions follow a change of the current world; the result is
// tested for null before use.
static NavigationSystem* navigation() { return World::current().system<NavigationSystem>(); }

bool exists() {
    NavigationSystem* s = navigation();
    return s && s->hasMesh();
}

bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    NavigationSystem* s = navigation();
    hit = NavMeshHit{};
    return s && s->samplePosition(source, maxDistance, hit);
}

// True means an edge of the mesh stopped the ray. False covers a clear way as well as a missing
// system or mesh.
bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit) {
    NavigationSystem* s = navigation();
    hit = NavMeshHit{};
    return s && s->raycast(source, target, hit);
}

bool Bake(const std::vector<Vector3>& vertices, const std::vector<int>& indices, const NavMeshBuildSettings& settings) {
    NavigationSystem* s = navigation();
    return s && s->bake(vertices, indices, settings);
}

}  // namespace NavMesh

}  // namespace horde
