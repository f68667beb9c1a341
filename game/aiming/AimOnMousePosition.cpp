/*
 * Turns the pointer into a camera ray each frame, picks a world point along it, and eases the aim
 * point towards that point before handing it to the character's LookAtPosition. The point comes
 * either from a raycast into the scene or from a side-on plane through this object. As the aim
 * point is static, an instance that resets it resets it for the others too.
 */
#include "game/aiming/AimOnMousePosition.h"

#include <cmath>

#include "game/aiming/AimPointMarker.h"
#include "platform/physics.h"
#include "platform/rendering.h"

namespace horde {

Vector3 AimOnMousePosition::AimPosition;

HORDE_REGISTER(AimOnMousePosition, QorkitAction) {
    t.field("Enabled", &AimOnMousePosition::Enabled);
    t.field("NormalOffset", &AimOnMousePosition::NormalOffset);
    t.field("PreventResetingAimPosition", &AimOnMousePosition::PreventResetingAimPosition);
    t.field("TwoDimensional", &AimOnMousePosition::TwoDimensional);
    t.note("AimPosition (static, shared by every instance) is in the dump as `AimPosition`.");
}

namespace {
// The engine's vector equality with the origin.
bool isOrigin(Vector3 p) { return p.sqrMagnitude() < 1e-10f; }
Vector3 eased(Vector3 from, Vector3 to, float k) { return from + (to - from) * k; }
}  // namespace

void AimOnMousePosition::OnEnable() { crosshair_.take(TPSCharacter.get()); }
void AimOnMousePosition::OnDisable() { crosshair_.giveBack(); }

void AimOnMousePosition::Update() {
    QorCharacterController* character = TPSCharacter.get();
    if (!character) return report_.missing(*this, "no QorCharacterController on this object");
    const Vector2 pointer = QorInput::GetMousePosition();
    // With a non-finite pointer neither branch below runs, so the character keeps the previous aim
    // point.
    const bool pointerKnown = std::isfinite(pointer.x) && std::isfinite(pointer.y);
    if (!Enabled || !cam) {
        if (Enabled) report_.missing(*this, "no camera; aiming at the origin");
        AimPosition = Vector3::zero();
    } else if (pointerKnown) {
        const Ray ray = cam->ScreenPointToRay(Vector3(pointer.x, pointer.y, 0));
        // At 60 frames a second k is about 0.17, a sixth of the remaining way; from 0.1 s a frame
        // the clamp makes it land on the target instead of overshooting.
        const float k = Mathf::Clamp01(Time::deltaTime() * 10);
        if (TwoDimensional) aimInSidePlane(ray, k);
        else aimIntoScene(ray, k);
    }
    character->LookAtPosition = AimPosition;
}

// Relies on Update having returned early when TPSCharacter is null.
void AimOnMousePosition::aimIntoScene(const Ray& ray, float k) {
    const QorCameraController* pivot = TPSCharacter->MyPivotCamera.get();
    const LayerMask mask = pivot ? pivot->CrosshairRaycastLayerMask : LayerMask();
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, Mathf::Infinity, mask)) hit = RaycastHit{};
    const Vector3 target = hit.point + hit.normal * NormalOffset;
    // A real hit within 0.00001 m of the world origin also counts as a miss.
    const bool missed = isOrigin(hit.point);
    if (PreventResetingAimPosition) {
        if (!missed) AimPosition = eased(AimPosition, target, k);
    } else {
        AimPosition = eased(AimPosition, target, k);
        // Overrides the easing above, so the next hit eases in from the origin.
        if (missed) AimPosition = Vector3::zero();
    }
}

void AimOnMousePosition::aimInSidePlane(const Ray& ray, float k) {
    const Vector3 p = transform().position();
    const GameObject* spine = TPSCharacter->HumanoidSpine.get();
    const float spineHeight = spine ? spine->transform().position().y : p.y;
    const Vector3 c = TPSCharacter->transform().position();
    const Vector3 q(p.x, spineHeight, p.z);
    // Used as the length along the ray, so x and y are only near the character's plane; the ray's
    // own z is dropped.
    const float d = Vector3::Distance(ray.origin, q);
    const float x = ray.origin.x + ray.direction.x * d;
    const float y = ray.origin.y + ray.direction.y * d;
    // A pointer straight above or below the character pulls the aim towards the viewer, so that
    // the character can aim up and down without turning its back.
    const float h = std::fabs(p.x - x);
    // With p.z equal to c.z, h = 0 gives c.z - 3, 0.5 gives c.z - 1.5, and 1 m or more gives p.z.
    const float z = Mathf::Lerp(c.z - 3, p.z, Mathf::Clamp01(h));
    AimPosition = eased(AimPosition, Vector3(x, y, z), k);
    Debug::DrawLine(q, AimPosition, Color::red());
}

void AimOnMousePosition::OnDrawGizmos() { DrawAimPointMarker(AimPosition, TwoDimensional); }

void AimOnMousePosition::dumpExtra(Value& out) const {
    out.set("AimPosition", Value::Array{Value(AimPosition.x), Value(AimPosition.y), Value(AimPosition.z)});
}

}  // namespace horde
