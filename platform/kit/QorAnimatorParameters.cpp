/*
 * Registers each layer index and parameter name under a string key, so the table can be reached by
 * name as well as through its members. The keys repeat the spelling of the C++ members, not the
 * strings those members hold.
 */
#include "platform/kit/QorAnimatorParameters.h"

namespace horde {

HORDE_RECORD(QorAnimatorParameters) {
    using P = QorAnimatorParameters;
    r.field("_BaseLayerIndex", &P::_BaseLayerIndex);
    r.field("_LegsLayerIndex", &P::_LegsLayerIndex);
    r.field("_RightArmLayerIndex", &P::_RightArmLayerIndex);
    r.field("_LeftArmLayerIndex", &P::_LeftArmLayerIndex);
    r.field("_BothArmsLayerIndex", &P::_BothArmsLayerIndex);
    r.field("_SwitchWeaponLayerIndex", &P::_SwitchWeaponLayerIndex);
    r.field("Moving", &P::Moving);
    r.field("Running", &P::Running);
    r.field("Speed", &P::Speed);
    // The key and the stored name differ here: under "HorizontalInput" the default value is
    // "Horizontal", which is what the animator is given. VerticalInput works the same way.
    r.field("HorizontalInput", &P::HorizontalInput);
    r.field("VerticalInput", &P::VerticalInput);
    r.field("IdleTurn", &P::IdleTurn);
    r.field("MovingTurn", &P::MovingTurn);
    r.field("Grounded", &P::Grounded);
    r.field("Jumping", &P::Jumping);
    r.field("ItemEquiped", &P::ItemEquiped);
    r.field("FireMode", &P::FireMode);
    // Here too the key differs from the default value, "Crouched"; Dying holds "Die".
    r.field("Crouch", &P::Crouch);
    r.field("Prone", &P::Prone);
    r.field("Driving", &P::Driving);
    r.field("Dying", &P::Dying);
    r.field("Punch", &P::Punch);
    r.field("Roll", &P::Roll);
    r.field("ReloadRightWeapon", &P::ReloadRightWeapon);
    r.field("ReloadLeftWeapon", &P::ReloadLeftWeapon);
    r.field("PullWeaponSlider", &P::PullWeaponSlider);
    r.field("LandingIntensity", &P::LandingIntensity);
    r.field("ItemWieldingRightHandPoseID", &P::ItemWieldingRightHandPoseID);
    r.field("ItemWieldingLeftHandPoseID", &P::ItemWieldingLeftHandPoseID);
    r.field("ItemsWieldingIdentifier", &P::ItemsWieldingIdentifier);
}

}  // namespace horde
