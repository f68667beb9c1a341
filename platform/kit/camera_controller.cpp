#include "platform/kit/camera_controller.h"

#include "platform/application.h"
#include "platform/kit/character.h"
#include "platform/kit/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(QorCameraController, Component) {
    t.field("FollowTarget", &QorCameraController::FollowTarget);
    t.field("mCamera", &QorCameraController::mCamera);
    t.field("rotxtarget", &QorCameraController::rotxtarget);
    t.field("rotytarget", &QorCameraController::rotytarget);
    t.field("MouseSensibility", &QorCameraController::MouseSensibility);
    t.field("InvertVertical", &QorCameraController::InvertVertical);
    t.field("MinRotX", &QorCameraController::MinRotX);
    t.field("MaxRotX", &QorCameraController::MaxRotX);
    t.field("Smoothness", &QorCameraController::Smoothness);
    t.field("Distance", &QorCameraController::Distance);
    t.field("AimDistance", &QorCameraController::AimDistance);
    t.field("ZoomSpeed", &QorCameraController::ZoomSpeed);
    t.field("HeightOffset", &QorCameraController::HeightOffset);
    t.field("ShoulderOffset", &QorCameraController::ShoulderOffset);
    t.field("CameraCollisionLayerMask", &QorCameraController::CameraCollisionLayerMask);
    t.field("CrosshairRaycastLayerMask", &QorCameraController::CrosshairRaycastLayerMask);
    t.field("CrosshairMaxDistance", &QorCameraController::CrosshairMaxDistance);
    t.field("LockCursor", &QorCameraController::LockCursor);
}

void QorCameraController::Start() {
    if (!mCamera) mCamera = GetComponentInChildren<Camera>();
    rotx_ = rotxtarget;
    roty_ = rotytarget;
    distance_ = Distance;
}

Ray QorCameraController::centerRay() const {
    const Transform& t = mCamera ? mCamera->transform() : transform();
    return Ray(t.position(), t.forward());
}

GameObject* QorCameraController::GetObjectOnCameraCenter(float distance, LayerMask layerMask) const {
    if (!mCamera) return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(centerRay(), hit, distance, layerMask)) return nullptr;
    return hit.collider ? hit.collider->gameObject() : nullptr;
}

Vector3 QorCameraController::GetCrosshairPoint() const {
    // The ray starts level with the pivot: what lies between the camera and the character (its
    // own body, a wall the camera backed against) is not what the character aims at.
    const Ray view = centerRay();
    const float skip = std::fmax(0.0f, Vector3::Dot(transform().position() - view.origin, view.direction));
    const Ray ray(view.GetPoint(skip), view.direction);
    RaycastHit hit;
    if (Physics::Raycast(ray, hit, CrosshairMaxDistance, CrosshairRaycastLayerMask, QueryTriggerInteraction::Ignore))
        return hit.point;
    return ray.GetPoint(CrosshairMaxDistance);
}

void QorCameraController::readInput() {
    // No turning while the game stands still (paused, game over).
    if (Time::timeScale() <= 0) return;
    // The player's settings scale the scene's own sensitivity and flip its vertical sense.
    const RunSettings& settings = Application::settings();
    const float sensitivity = MouseSensibility * settings.mouseSensitivity;
    const float vertical = InvertVertical != settings.invertY ? -1.0f : 1.0f;
    rotytarget += QorInput::GetAxis("Mouse X") * sensitivity;
    rotxtarget -= vertical * QorInput::GetAxis("Mouse Y") * sensitivity;
}

void QorCameraController::OnDisable() {
    if (LockCursor) Cursor::SetLocked(false);
}

void QorCameraController::LateUpdate() {
    if (LockCursor) Cursor::SetLocked(Time::timeScale() > 0);
    if (!mCamera || !FollowTarget) return;
    readInput();
    // Targets may come in as 0..360 (aim add-ons write look-rotation angles): pitch is kept as a
    // signed angle within its limits, yaw within one turn.
    rotxtarget = Mathf::Clamp(Mathf::DeltaAngle(0, rotxtarget), MinRotX, MaxRotX);
    rotytarget = Mathf::Repeat(rotytarget, 360);
    const float dt = Time::unscaledDeltaTime();
    const float k = placed_ ? Mathf::Clamp01(Smoothness * dt) : 1.0f;
    rotx_ = Mathf::LerpAngle(rotx_, rotxtarget, k);
    roty_ = Mathf::Repeat(Mathf::LerpAngle(roty_, rotytarget, k), 360);

    const auto* character = FollowTarget->GetComponent<QorCharacterBrain>();
    const float wanted = character && character->IsAiming ? AimDistance : Distance;
    distance_ = placed_ ? Mathf::MoveTowards(distance_, wanted, ZoomSpeed * dt) : wanted;
    placed_ = true;

    const Quaternion q = Quaternion::Euler(rotx_, roty_, 0);
    const Vector3 target = FollowTarget->transform().position();
    const Vector3 pivot =
        target + Vector3::up() * HeightOffset + (Quaternion::Euler(0, roty_, 0) * Vector3::right()) * ShoulderOffset;
    transform().setPositionAndRotation(pivot, q);

    // Keep the camera on this side of walls: stop it short of the first one behind the pivot.
    const Vector3 back = q * Vector3::back();
    float d = distance_;
    RaycastHit hit;
    if (Physics::Raycast(Ray(pivot, back), hit, distance_ + 0.2f, CameraCollisionLayerMask,
                         QueryTriggerInteraction::Ignore))
        d = Mathf::Clamp(hit.distance - 0.2f, 0.1f, distance_);
    mCamera->transform().setPositionAndRotation(pivot + back * d, q);
}

void QorCameraController::dumpExtra(Value& out) const {
    out.set("rotx", Value(rotx_));
    out.set("roty", Value(roty_));
}

}  // namespace horde
