// The base of add-on components for a kit character: when the object wakes it takes the
// character controller, animator, rigid body and collider of its own object and the camera that
// renders the scene.
#pragma once

#include "platform/engine.h"

namespace horde {

class Animator;
class Camera;
class Collider;
class QorCharacterController;
class Rigidbody;

class QorkitAction : public Component {
    HORDE_COMPONENT(QorkitAction)
public:
    Ref<QorCharacterController> TPSCharacter;
    Ref<Animator> anim;
    Ref<Rigidbody> rb;
    Ref<Collider> coll;
    Ref<Camera> cam;

    /// Derived actions that wake must call this first.
    void Awake() override;
    /// Takes the camera now when none was awake yet as this object woke (a camera later in the
    /// scene). Derived actions that start must call this first.
    void Start() override;

private:
    void takeCamera();
};

}  // namespace horde
