// Twin-stick aiming for the kit's player: while the right stick is pushed past its dead zone the
// character remembers the stick's direction (and, by choice, enters firing mode); every frame
// the shared aim point stands a fixed distance from the weapon pivot in that direction, turned
// by the camera's heading in third person or taken in the screen plane in the side-scroller.
#pragma once

#include "game/aiming/AimSetupReport.h"
#include "game/aiming/CrosshairAimHandover.h"
#include "platform/kit.h"
#include "platform/rendering.h"

namespace horde {

class AimOnRightJoystickDirection : public QorkitAction, public GizmoDrawer {
    HORDE_COMPONENT(AimOnRightJoystickDirection)
public:
    /// The aim point, one for the whole program (apart from the pointer's).
    static Vector3 AimPosition;
    Ref<QorCameraController> cameraController;  // the scene's first, found when it starts
    bool Enabled = true;                        // off: it does nothing at all
    float DistanceFromCenter = 5;               // metres from the weapon pivot
    float UpOffset = 0;                         // normal mode: metres above that, along this object's up
    /// Pushing the stick enters firing mode; releasing it leaves firing mode.
    bool FireModeWhenHasJoystickDirection = true;
    bool SidescrollerAimMode = false;  // the stick in the screen plane (x right, y up)
    float Xinput = 0;                  // last "RotateHorizontal" while the stick was in use
    float Yinput = 0;                  // last "RotateVertical" while the stick was in use
    bool IsUsingJoystick = false;      // the stick is past the dead zone

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDrawGizmos() override;
    void dumpExtra(Value& out) const override;

private:
    void readStick(QorCharacterController& character);
    Vector3 aimDirection() const;
    CrosshairAimHandover crosshair_;
    AimSetupReport report_;
};

}  // namespace horde
