// A range target's return fire: every `interval` seconds while its target lives, a ray from this
// object towards `target`; a hit sends "HitCallback" upwards from the hit collider, naming this
// object as the origin, so the player's health shows where the shot came from.
#pragma once

#include "platform/engine.h"

namespace horde {

class LineRenderer;

class RangeTargetGun : public Component {
    HORDE_COMPONENT(RangeTargetGun)
public:
    Ref<GameObject> target;                 // whom to shoot at; empty: the object tagged "Player"
    float interval = 2;                     // seconds between shots
    float damage = 5;                       // health points per hit
    float range = 100;                      // metres
    LayerMask shotMask = LayerMask::all();  // layers the shot can hit

    void Start() override;

private:
    Routine FireLoop();
    void Fire();
    Routine FlashLine();
};

}  // namespace horde
