#include "game/aiming/AimDeviceSwitch.h"

#include <cmath>

#include "platform/input.h"

namespace horde {

HORDE_REGISTER(AimDeviceSwitch, Component) {
    t.field("JoystickAim", &AimDeviceSwitch::JoystickAim);
    t.field("AimAssist", &AimDeviceSwitch::AimAssist);
    t.field("AimAssistOn", &AimDeviceSwitch::AimAssistOn);
    t.field("AimAssistKey", &AimDeviceSwitch::AimAssistKey);
    t.field("UsingGameController", &AimDeviceSwitch::UsingGameController);
}

namespace {
bool stickMoved() {
    // The right stick's own dead zone: what the stick aim itself counts as a push.
    return std::fabs(Input::GetAxis("RotateHorizontal")) > 0.1f || std::fabs(Input::GetAxis("RotateVertical")) > 0.1f;
}
bool mouseMoved() {
    // Only the mouse holds these names; "Fire1" and "Mouse X" come from a pad's trigger and
    // stick too.
    const Vector2 d = Input::mouseDelta();
    return d.x != 0 || d.y != 0 || Input::GetKey("Mouse0") || Input::GetKey("Mouse1") || Input::GetKey("Mouse2");
}
}  // namespace

void AimDeviceSwitch::Start() { apply(); }

void AimDeviceSwitch::Update() {
    if (!AimAssistKey.empty() && Input::GetKeyDown(AimAssistKey)) {
        AimAssistOn = !AimAssistOn;
        Log::Info(AimAssistOn ? "Aim assist on" : "Aim assist off");
    }
    if (stickMoved()) UsingGameController = true;
    else if (mouseMoved()) UsingGameController = false;
    apply();
}

void AimDeviceSwitch::apply() {
    if (AimOnRightJoystickDirection* aim = JoystickAim.get()) aim->setEnabled(UsingGameController);
    if (CameraAimAssistent* assist = AimAssist.get()) assist->setEnabled(UsingGameController && AimAssistOn);
}

}  // namespace horde
