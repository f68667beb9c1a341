// Chooses the aim for the device in the player's hands: the right stick's aim and the camera's
// aim assist while a game controller is used, the kit's crosshair under the mouse otherwise
// (shooter players expect no assist on a mouse). A key turns the assist on and off.
#pragma once

#include <string>

#include "game/aiming/AimOnRightJoystickDirection.h"
#include "game/aiming/CameraAimAssistent.h"

namespace horde {

class AimDeviceSwitch : public Component {
    HORDE_COMPONENT(AimDeviceSwitch)
public:
    Ref<AimOnRightJoystickDirection> JoystickAim;  // on while a controller is used
    Ref<CameraAimAssistent> AimAssist;             // on while a controller is used and the player wants it
    bool AimAssistOn = true;                       // the player's choice
    std::string AimAssistKey = "T";                // flips AimAssistOn
    bool UsingGameController = false;              // run-time: the right stick moved since the mouse last did

    void Start() override;
    void Update() override;

private:
    void apply();
};

}  // namespace horde
