/*
 * Switches a character's root motion flags from animator state callbacks. Entry looks the
 * controller up, each update sets both flags again from the body's tilt, and exit may clear them.
 * The lookup is cached in Controller and retried on update while it fails, logging an error each
 * time.
 */
#include "game/vehicles/ForceRootMotion.h"

namespace horde {

HORDE_REGISTER_BEHAVIOUR(ForceRootMotion) {
    r.field("ForceRootMotionRotation", &ForceRootMotion::ForceRootMotionRotation);
    r.field("DisableOnEndTransition", &ForceRootMotion::DisableOnEndTransition);
}

namespace {
constexpr const char* kNoController = "the use of the root motion was not possible, could not find a Qor Controller";
}  // namespace

bool ForceRootMotion::findController(Animator& animator) {
    if (!Controller) Controller = animator.GetComponent<QorCharacterBrain>();
    if (Controller) return true;
    Log::Error(kNoController);
    return false;
}

void ForceRootMotion::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) { findController(animator); }

void ForceRootMotion::OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) {
    if (!findController(animator)) return;
    // Upright within about 37 degrees, or upside down: the clip may move the body.
    const float u = Vector3::Dot(animator.transform().up(), Vector3::up());
    // The dot product is the cosine of the tilt: 30 degrees gives 0.87 and 180 gives -1, both
    // allowed, while 60 gives 0.5 and counts as tilted.
    const bool tilted = static_cast<double>(u) < 0.8 && u > -0.8f;
    Controller->RootMotion = !tilted;
    Controller->RootMotionRotation = !tilted && ForceRootMotionRotation;
}

void ForceRootMotion::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
    if (!Controller) {
        Log::Error(kNoController);
        return;
    }
    if (!DisableOnEndTransition) return;
    Controller->RootMotion = false;
    Controller->RootMotionRotation = false;
}

}  // namespace horde
