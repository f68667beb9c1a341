// Moves a character with a character controller relative to the camera's heading, turning it
// smoothly towards the direction of travel; walks at 3 m/s, runs at 6 while left Shift is held,
// and keeps the animator's "Walk" and "Run" bools in step.
#pragma once

#include "platform/engine.h"

namespace horde {

class Animator;
class CharacterController;

class ThirdPersonMovment : public Component {
    HORDE_COMPONENT(ThirdPersonMovment)
public:
    Ref<CharacterController> controller;
    float Speed = 6;               // m/s; set each frame to 6 (running) or 3, used from the next
    float SmoothTime = 0.1f;       // seconds to settle a turn
    float TurnSmoothVelocity = 0;  // degrees per second, the turn's smoothing state
    Ref<GameObject> Cam;           // its heading is "forward" for the input
    Ref<Animator> Anim;

    void Update() override;
};

}  // namespace horde
