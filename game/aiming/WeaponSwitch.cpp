/*
 * Start and SwitchWeapon both go through putAwayAllBut, so among the listed firearms only the
 * chosen one has an active object. The place in the list is not stored but found again from the
 * right hand at each switch, which keeps it correct when something else changes the weapon.
 */
#include "game/aiming/WeaponSwitch.h"

#include <algorithm>

namespace horde {

HORDE_REGISTER(WeaponSwitch, Component) {
    t.field("Character", &WeaponSwitch::Character);
    t.field("Weapons", &WeaponSwitch::Weapons);
    t.field("SwitchKey", &WeaponSwitch::SwitchKey);
    t.method("SwitchWeapon", &WeaponSwitch::SwitchWeapon);
}

void WeaponSwitch::Start() {
    if (!Character) Character = GetComponent<QorCharacterController>();
    if (!Character) Log::Error("WeaponSwitch on '" + name() + "': no QorCharacterController");
    if (Character) putAwayAllBut(Character->WeaponInUseRightHand.get());
}

void WeaponSwitch::Update() {
    // An empty SwitchKey turns the key off; SwitchWeapon can still be called directly.
    if (!SwitchKey.empty() && Input::GetKeyDown(SwitchKey)) SwitchWeapon();
}

void WeaponSwitch::SwitchWeapon() {
    QorCharacterController* c = Character.get();
    if (!c || Weapons.empty() || c->IsDead) return;
    // A reload under way finishes with the weapon it began on, not with the next one.
    if (c->WeaponInUseRightHand && c->WeaponInUseRightHand->IsReloading()) return;
    auto held = std::find(Weapons.begin(), Weapons.end(), c->WeaponInUseRightHand.get());
    // With three firearms and the last in hand, (2 + 1) % 3 returns to 0; a firearm outside the
    // list also leads to 0.
    const size_t next = held == Weapons.end() ? 0 : (held - Weapons.begin() + 1) % Weapons.size();
    Weapon* weapon = Weapons[next].get();
    if (!weapon) return;
    putAwayAllBut(weapon);
    c->EquipRightHand(weapon);
}

void WeaponSwitch::putAwayAllBut(const Weapon* held) {
    for (const Ref<Weapon>& w : Weapons)
        if (Weapon* weapon = w.get()) weapon->gameObject()->SetActive(weapon == held);
}

}  // namespace horde
