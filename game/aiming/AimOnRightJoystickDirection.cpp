/*
 * Each frame Update checks that the parts it needs are there, lets readStick refresh the stored
 * stick values, and has aimDirection turn them into a world direction. The resulting point goes
 * both to the shared AimPosition and to the character's LookAtPosition. Xinput and Yinput are not
 * cleared on release, so the aim keeps its last direction while the stick rests. The crosshair is
 * taken over on enable and handed back on disable.
 */
#include "game/aiming/AimOnRightJoystickDirection.h"

#include <cmath>

#include "game/aiming/AimPointMarker.h"
#include "platform/rendering.h"

namespace horde {

Vector3 AimOnRightJoystickDirection::AimPosition;

HORDE_REGISTER(AimOnRightJoystickDirection, QorkitAction) {
    using A = AimOnRightJoystickDirection;
    t.field("cameraController", &A::cameraController);
    t.field("Enabled", &A::Enabled);
    t.field("DistanceFromCenter", &A::DistanceFromCenter);
    t.field("UpOffset", &A::UpOffset);
    t.field("FireModeWhenHasJoystickDirection", &A::FireModeWhenHasJoystickDirection);
    t.field("SidescrollerAimMode", &A::SidescrollerAimMode);
    t.field("Xinput", &A::Xinput);
    t.field("Yinput", &A::Yinput);
    t.field("IsUsingJoystick", &A::IsUsingJoystick);
    t.note("AimPosition (static, shared by every instance) is in the dump as `AimPosition`.");
}

namespace {
constexpr float kDeadZone = 0.1f;  // a stick at exactly this much is at rest
}  // namespace

void AimOnRightJoystickDirection::OnEnable() { crosshair_.take(TPSCharacter.get()); }
void AimOnRightJoystickDirection::OnDisable() { crosshair_.giveBack(); }

// The search result replaces whatever cameraController held before, so an assigned value does not
// survive the start.
void AimOnRightJoystickDirection::Start() {
    QorkitAction::Start();
    cameraController = World::current().FindObjectOfType<QorCameraController>();
}

void AimOnRightJoystickDirection::Update() {
    if (!Enabled) return;
    QorCharacterController* character = TPSCharacter.get();
    if (!character) return report_.missing(*this, "no QorCharacterController on this object");
    const GameObject* pivot = character->PivotItemRotation.get();
    if (!pivot) return report_.missing(*this, "the character has no PivotItemRotation");
    // The side-scroller mode goes without a camera, because aimDirection reads its heading only in
    // the other mode.
    if (!SidescrollerAimMode && !(cameraController && cameraController->mCamera))
        return report_.missing(*this, "no QorCameraController with a camera in the scene");

    readStick(*character);
    // UpOffset is ignored in the side-scroller, which leaves the aim point at the pivot's own
    // depth.
    const Vector3 up = SidescrollerAimMode ? Vector3::zero() : transform().up() * UpOffset;
    AimPosition = pivot->transform().position() + aimDirection() * DistanceFromCenter + up;
    character->LookAtPosition = AimPosition;
}

void AimOnRightJoystickDirection::readStick(QorCharacterController& character) {
    const float x = QorInput::GetAxis("RotateHorizontal");
    const float y = QorInput::GetAxis("RotateVertical");
    if (!std::isfinite(x) || !std::isfinite(y)) return;  // a broken reading changes nothing
    // Each axis is tested on its own, so a diagonal of 0.08 and 0.08 counts as rest although its
    // length is about 0.11.
    const bool inUse = std::fmin(std::fabs(x), 1.0f) > kDeadZone || std::fmin(std::fabs(y), 1.0f) > kDeadZone;
    if (inUse) {
        IsUsingJoystick = true;
        Yinput = y;
        Xinput = x;
        const HoldableItem* held = character.HoldableItemInUseRightHand.get();
        if (FireModeWhenHasJoystickDirection && (!held || !held->BlockFireMode)) {
            character.CurrentTimeToDisableFireMode = 0;
            character.FiringMode = true;
            character.FiringModeIK = true;
        }
    } else if (FireModeWhenHasJoystickDirection && IsUsingJoystick) {
        // Clearing IsUsingJoystick makes this run once per release, so a resting stick does not
        // keep cancelling a firing mode entered in some other way.
        character.FiringMode = false;
        character.FiringModeIK = false;
        IsUsingJoystick = false;
    }
}

Vector3 AimOnRightJoystickDirection::aimDirection() const {
    // Normalising drops the strength of the push: a stick at (0.3, 0.4) gives (0.6, 0.8), which at
    // a distance of 5 puts the aim point 3 m across and 4 m up.
    if (SidescrollerAimMode) return Vector3(Xinput, Yinput, 0).normalized();
    // The stick's angle counted from the camera's heading, on the ground; a stick never pushed
    // (zero direction) aims along the heading.
    const float yaw = cameraController->mCamera->transform().eulerAngles().y;
    // Both turns are about the vertical axis, so their angles add up: a stick pushed right is 90
    // degrees, and with the camera heading at 90 the aim goes to 180, along negative z.
    const Quaternion stick = Quaternion::LookRotation(Vector3(Xinput, 0, Yinput).normalized());
    return (stick * Quaternion::Euler(0, yaw, 0)) * Vector3::forward();
}

void AimOnRightJoystickDirection::OnDrawGizmos() { DrawAimPointMarker(AimPosition, SidescrollerAimMode); }

void AimOnRightJoystickDirection::dumpExtra(Value& out) const {
    out.set("AimPosition", Value::Array{Value(AimPosition.x), Value(AimPosition.y), Value(AimPosition.z)});
}

}  // namespace horde
