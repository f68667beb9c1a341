// Makes the kit player's shots heard: each time the kit weapon on this object fires (its
// magazine count drops), "RootAlertNearby" with the muzzle's position goes to the object tagged
// "GameController", whose alert manager passes it to the soldiers around.
#pragma once

#include "platform/engine.h"

namespace horde {

class Weapon;

class WeaponShotAlert : public Component {
    HORDE_COMPONENT(WeaponShotAlert)
public:
    void Start() override;
    void LateUpdate() override;

private:
    Ref<Weapon> weapon_;
    Ref<GameObject> gameController_;
    int lastRounds_ = 0;
};

}  // namespace horde
