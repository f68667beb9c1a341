/*
 * Collects the character's components when the object wakes, then settles on a camera. The
 * controller has to be looked up before the camera, because takeCamera reaches the pivot camera
 * through it.
 */
#include "platform/kit/action.h"

#include "platform/animation.h"
#include "platform/kit/camera_controller.h"
#include "platform/kit/character.h"
#include "platform/physics.h"
#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(QorkitAction, Component) {
    t.field("TPSCharacter", &QorkitAction::TPSCharacter);
    t.field("anim", &QorkitAction::anim);
    t.field("rb", &QorkitAction::rb);
    t.field("coll", &QorkitAction::coll);
    t.field("cam", &QorkitAction::cam);
}

void QorkitAction::Awake() {
    TPSCharacter = GetComponent<QorCharacterController>();
    anim = GetComponent<Animator>();
    rb = GetComponent<Rigidbody>();
    coll = GetComponent<Collider>();
    takeCamera();
}

void QorkitAction::Start() {
    if (!cam) takeCamera();
}

void QorkitAction::takeCamera() {
    // The character's own camera when it has one, else the scene's main camera.
    Camera* camera = nullptr;
    // A rig whose mCamera is unset finds its camera only in its own Start, so until then this
    // falls through to the main camera.
    if (TPSCharacter && TPSCharacter->MyPivotCamera) camera = TPSCharacter->MyPivotCamera->mCamera.get();
    cam = camera ? camera : Camera::main();
}

}  // namespace horde
