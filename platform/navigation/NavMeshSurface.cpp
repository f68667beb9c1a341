/*
 * Registers a surface's bake settings under their field names, with a note on their use; the
 * component only holds these values and does no baking here.
 */
#include "platform/navigation.h"

namespace horde {

HORDE_REGISTER(NavMeshSurface, Component) {
    t.field("agentRadius", &NavMeshSurface::agentRadius);
    t.field("agentHeight", &NavMeshSurface::agentHeight);
    t.field("agentClimb", &NavMeshSurface::agentClimb);
    t.field("agentSlope", &NavMeshSurface::agentSlope);
    t.field("layers", &NavMeshSurface::layers);
    t.field("voxelSize", &NavMeshSurface::voxelSize);
    t.note("Bakes the scene's nav mesh from its static colliders on `layers` when the scene loads.");
}

}  // namespace horde
