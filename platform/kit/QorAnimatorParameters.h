// The kit character's animator layer indices and parameter names: the one table other code
// takes them from. A plain record, kept by the character's brain in its AnimatorParameters.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine.h"

namespace horde {

struct QorAnimatorParameters {
    HORDE_RECORD_DECL(QorAnimatorParameters)

    // Layer positions in the character's animation controller.
    int32_t _BaseLayerIndex = 0;
    int32_t _LegsLayerIndex = 1;
    int32_t _RightArmLayerIndex = 2;
    int32_t _LeftArmLayerIndex = 3;
    int32_t _BothArmsLayerIndex = 4;
    int32_t _SwitchWeaponLayerIndex = 5;

    // Parameter names; four differ from their field's name.
    std::string Moving = "Moving";
    std::string Running = "Running";
    std::string Speed = "Speed";
    std::string HorizontalInput = "Horizontal";
    std::string VerticalInput = "Vertical";
    std::string IdleTurn = "IdleTurn";
    std::string MovingTurn = "MovingTurn";
    std::string Grounded = "Grounded";
    std::string Jumping = "Jumping";
    std::string ItemEquiped = "ItemEquiped";
    std::string FireMode = "FireMode";
    std::string Crouch = "Crouched";
    std::string Prone = "Prone";
    std::string Driving = "Driving";
    std::string Dying = "Die";
    std::string Punch = "Punch";
    std::string Roll = "Roll";
    std::string ReloadRightWeapon = "ReloadRightWeapon";
    std::string ReloadLeftWeapon = "ReloadLeftWeapon";
    std::string PullWeaponSlider = "PullWeaponSlider";
    std::string LandingIntensity = "LandingIntensity";
    std::string ItemWieldingRightHandPoseID = "ItemWieldingRightHandPoseID";
    std::string ItemWieldingLeftHandPoseID = "ItemWieldingLeftHandPoseID";
    std::string ItemsWieldingIdentifier = "ItemsWieldingIdentifier";
};

}  // namespace horde
