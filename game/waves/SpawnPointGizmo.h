// Marks a spawn point in the scene view: a solid sphere the developer overlay draws when asked.
// Nothing in play.
#pragma once

#include "platform/engine.h"
#include "platform/rendering.h"

namespace horde {

class SpawnPointGizmo : public Component, public GizmoDrawer {
    HORDE_COMPONENT(SpawnPointGizmo)
public:
    Color gizmoColor = Color(1, 0, 0, 1);
    float gizmoSize = 0.5f;  // m, the sphere's radius

    void OnDrawGizmos() override;
};

}  // namespace horde
