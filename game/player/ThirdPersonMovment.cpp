/*
 * Turns the raw axes into a camera-relative heading once a frame, eases the body towards it and
 * moves the controller along it. The animator's bools follow the same movement test.
 */
#include "game/player/ThirdPersonMovment.h"

#include <cmath>

#include "platform/animation.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(ThirdPersonMovment, Component) {
    t.field("controller", &ThirdPersonMovment::controller);
    t.field("Speed", &ThirdPersonMovment::Speed);
    t.field("SmoothTime", &ThirdPersonMovment::SmoothTime);
    t.field("TurnSmoothVelocity", &ThirdPersonMovment::TurnSmoothVelocity);
    t.field("Cam", &ThirdPersonMovment::Cam);
    t.field("Anim", &ThirdPersonMovment::Anim);
}

namespace {
constexpr float kWalkSpeed = 3;
constexpr float kRunSpeed = 6;
}  // namespace

void ThirdPersonMovment::Update() {
    // Normalizing keeps diagonals from being faster: (1, 0, 1) becomes about (0.71, 0, 0.71).
    Vector3 dir = Vector3(Input::GetAxisRaw("Horizontal"), 0, Input::GetAxisRaw("Vertical")).normalized();
    bool moving = dir.magnitude() >= 0.1f;
    Animator* anim = Anim.get();
    if (moving) {
        if (anim) anim->SetBool("Walk", true);
        float camHeading = Cam ? Cam->transform().eulerAngles().y : 0.0f;
        // x comes first in atan2 so that 0 degrees means forward: input (1, 0, 0) gives 90, and
        // with the camera at 30 the target is 120.
        float targetAngle = std::atan2(dir.x, dir.z) * 57.29578f + camHeading;
        float angle = Mathf::SmoothDampAngle(transform().eulerAngles().y, targetAngle, TurnSmoothVelocity, SmoothTime,
                                             Time::deltaTime());
        transform().setRotation(Quaternion::Euler(0, angle, 0));
        // Travel follows the wanted heading at once; only the body's turn is smoothed.
        Vector3 moveDir = (Quaternion::Euler(0, targetAngle, 0) * Vector3::forward()).normalized();
        if (CharacterController* cc = controller.get()) cc->Move(moveDir * Speed * Time::deltaTime());
    } else if (anim) {
        anim->SetBool("Walk", false);
    }
    bool running = moving && Input::GetKey("LeftShift");
    if (anim) anim->SetBool("Run", running);
    // A Speed set from outside lasts only until the end of the next Update, which overwrites it.
    Speed = running ? kRunSpeed : kWalkSpeed;
}

}  // namespace horde
