/*
 * Each frame turns the mouse position into a ray from the main camera, moves the gun to the ray's
 * origin and, when the ray hits something within camRayLength, turns the gun towards that point.
 */
#include "game/player/CursorTrack.h"

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(CursorTrack, Component) { t.field("gun", &CursorTrack::gun); }

void CursorTrack::Update() {
    Camera* cam = Camera::main();
    GameObject* aimed = gun.get();
    if (!cam || !aimed) return;
    Vector2 mouse = Input::mousePosition();
    Ray ray = cam->ScreenPointToRay(Vector3(mouse.x, mouse.y, 0));
    aimed->transform().setPosition(ray.origin);
    RaycastHit hit;
    if (Physics::Raycast(ray, hit, camRayLength))
        aimed->transform().setRotation(Quaternion::LookRotation(hit.point - ray.origin, Vector3::up()));
}

}  // namespace horde
