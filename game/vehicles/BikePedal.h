// A kit bicycle's crank: turned by the rear wheel's motor while the bike rolls on the ground, with
// both pedals kept level under the rider's feet.
#pragma once

#include "platform/kit.h"

namespace horde {

class WheelCollider;

class BikePedal : public Component {
    HORDE_COMPONENT(BikePedal)
public:
    Ref<Vehicle> Bike;              // found on this object or its ancestors at start
    Ref<WheelCollider> BackWheel;   // the driven wheel
    float PedalRotateSpeed = 0.2f;  // crank speed factor
    Ref<GameObject> RightPedal;
    Ref<GameObject> LeftPedal;
    Ref<GameObject> FootUpOrientator;  // the pedals' up is its up; default the bike's object
    Ref<GameObject> RightFootTarget;   // required, not moved here
    Ref<GameObject> LeftFootTarget;    // required, not moved here

    void Start() override;
    void Update() override;
};

}  // namespace horde
