/*
 * A trigger contact passes a chain of checks (unused box, player tag, character, firearm in hand)
 * before anything changes, so a contact that fails one leaves the box ready for the next. After
 * that the rounds are added straight to the held firearms' TotalBullets, and the box is marked
 * used and removed.
 */
#include "game/aiming/AmmoBox.h"

#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(AmmoBox, Component) {
    t.field("AmmoCount", &AmmoBox::AmmoCount);
    t.field("Effect", &AmmoBox::Effect);
    t.field("WeaponName", &AmmoBox::WeaponName);
}

void AmmoBox::OnTriggerEnter(Collider& other) {
    // Its removal waits a tenth of a second; in that time the box gives nothing more.
    if (used_) return;
    GameObject* entering = other.gameObject();
    if (!entering->CompareTag("Player")) return;
    QorCharacterController* c = entering->GetComponent<QorCharacterController>();
    if (!c) return;
    Weapon* right = c->WeaponInUseRightHand.get();
    Weapon* left = c->WeaponInUseLeftHand.get();
    if (!c->IsItemEquiped || (!right && !left)) return;

    used_ = true;
    // With two firearms 32 rounds make a share of 16; whole-number division drops an odd round, so
    // 33 also gives 16.
    const int32_t share = right && left ? AmmoCount / 2 : AmmoCount;
    if (right && right->ItemName == WeaponName) right->TotalBullets += share;
    if (left && left->ItemName == WeaponName) left->TotalBullets += share;
    if (WeaponName == "AnyWeapon") {
        if (right) right->TotalBullets += share;
        if (left) left->TotalBullets += share;
    }
    spawnEffect();
    Destroy(gameObject(), 0.1f);
}

void AmmoBox::spawnEffect() {
    const GameObject* effect = Effect.get();
    if (!effect) return;
    const Transform& t = transform();
    // The copy is not made a child of the box, so it outlasts the box's removal.
    Destroy(Instantiate(*effect, t.position(), t.rotation()), 5);
}

}  // namespace horde
