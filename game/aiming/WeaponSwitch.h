// Switches the player's right hand between the firearms it carries: a key equips the next one of
// the list and puts the others away (their objects hidden).
#pragma once

#include <string>
#include <vector>

#include "platform/kit.h"

namespace horde {

class WeaponSwitch : public Component {
    HORDE_COMPONENT(WeaponSwitch)
public:
    Ref<QorCharacterController> Character;  // on this object when unset
    std::vector<Ref<Weapon>> Weapons;       // in switching order
    std::string SwitchKey = "Q";

    void Start() override;
    void Update() override;
    /// Equips the next firearm of the list (the first after the one in hand).
    void SwitchWeapon();

private:
    void putAwayAllBut(const Weapon* held);
};

}  // namespace horde
