// A box of rounds lying in the level: the player walking into it with a firearm in hand tops up
// the reserve of the firearm it is meant for (or of any held firearm; half each when both hands
// hold one), leaves a pick-up effect behind and is gone a tenth of a second later.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit.h"

namespace horde {

class AmmoBox : public Component {
    HORDE_COMPONENT(AmmoBox)
public:
    int32_t AmmoCount = 32;                // rounds in the box
    Ref<GameObject> Effect;                // template copied where the box is picked up, for 5 seconds
    std::string WeaponName = "AnyWeapon";  // the ItemName that takes the rounds; "AnyWeapon": any

    void OnTriggerEnter(Collider& other) override;

private:
    void spawnEffect();
    bool used_ = false;
};

}  // namespace horde
