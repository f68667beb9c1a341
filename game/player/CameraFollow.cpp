/*
 * Start records the offset, each physics step eases the camera towards target plus offset and
 * turns it to the target, and the trigger callbacks switch the zMove limit that the step reads.
 */
#include "game/player/CameraFollow.h"

#include <algorithm>

#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(CameraFollow, Component) {
    t.field("target", &CameraFollow::target);
    t.field("smoothing", &CameraFollow::smoothing);
    t.field("zMove", &CameraFollow::zMove);
    t.field("offset", &CameraFollow::offset);
}

void CameraFollow::Start() {
    zMove = true;
    if (target) offset = transform().position() - target->transform().position();
}

void CameraFollow::FixedUpdate() {
    GameObject* followed = target.get();
    if (!followed) return;
    Vector3 targetPos = followed->transform().position();
    Vector3 here = transform().position();
    Vector3 wanted = targetPos + offset;
    // The limit works one way: at z 4 a wanted 1 becomes 4, while a wanted 6 stays.
    if (!zMove) wanted.z = std::max(wanted.z, here.z);
    // With smoothing 5 and a step of 0.02 s, each step covers a tenth of the remaining way.
    transform().setPosition(Vector3::Lerp(here, wanted, smoothing * Time::fixedDeltaTime()));
    transform().LookAt(targetPos, Vector3::up());
}

void CameraFollow::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->CompareTag("Finish")) zMove = false;
}

// Any trigger left ends the limit, even one that is not a "Finish".
void CameraFollow::OnTriggerExit(Collider&) { zMove = true; }

}  // namespace horde
