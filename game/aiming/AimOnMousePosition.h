// Aims the kit's player at the point under the pointer: once a frame the pointer's world point
// (what its ray hits, or in the side-view mode the point at the character's depth) eases the
// shared aim point towards it, and the character looks and aims there.
#pragma once

#include "game/aiming/AimSetupReport.h"
#include "game/aiming/CrosshairAimHandover.h"
#include "platform/kit.h"
#include "platform/rendering.h"

namespace horde {

class AimOnMousePosition : public QorkitAction, public GizmoDrawer {
    HORDE_COMPONENT(AimOnMousePosition)
public:
    /// The aim point, one for the whole program (origin until something aims).
    static Vector3 AimPosition;
    bool Enabled = true;        // off: the aim point is held at the origin
    float NormalOffset = 0.1f;  // 3D mode: metres the aim point stands off the hit surface
    /// 3D mode: over nothing, keep the last aim point instead of going to the origin.
    bool PreventResetingAimPosition = false;
    bool TwoDimensional = false;  // the side-view mode: aim in the character's plane

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDrawGizmos() override;
    void dumpExtra(Value& out) const override;

private:
    void aimIntoScene(const Ray& ray, float k);
    void aimInSidePlane(const Ray& ray, float k);
    CrosshairAimHandover crosshair_;
    AimSetupReport report_;
};

}  // namespace horde
