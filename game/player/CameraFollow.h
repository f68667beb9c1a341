// Keeps a camera at its start-up offset from a target, easing towards it once a physics step and
// looking at the target. While the camera is inside a trigger tagged "Finish" it does not move to
// a lower z (the camera's object needs a trigger collider on a kinematic body for this).
#pragma once

#include "platform/engine.h"

namespace horde {

class CameraFollow : public Component {
    HORDE_COMPONENT(CameraFollow)
public:
    Ref<GameObject> target;
    float smoothing = 5;  // per second: the fraction of the way covered per second of steps
    bool zMove = true;    // false inside a "Finish" trigger
    Vector3 offset;       // camera minus target position, taken at start-up

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace horde
