/*
 * Sets the shared gizmo colour, then draws one sphere at the object's position with the registered
 * radius.
 */
#include "game/waves/SpawnPointGizmo.h"

namespace horde {

HORDE_REGISTER(SpawnPointGizmo, Component) {
    t.field("gizmoColor", &SpawnPointGizmo::gizmoColor);
    t.field("gizmoSize", &SpawnPointGizmo::gizmoSize);
}

void SpawnPointGizmo::OnDrawGizmos() {
    Gizmos::color = gizmoColor;
    Gizmos::DrawSphere(transform().position(), gizmoSize);
}

}  // namespace horde
