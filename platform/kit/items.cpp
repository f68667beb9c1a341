/*
 * Declares the kit's items to the engine and implements the firearm. Shoot spends a round,
 * launches a copy of BulletPrefab and tells it who fired; bulletStruck then records a hit and
 * passes it on to the scene. Reload starts a coroutine that moves rounds from the reserve after
 * ReloadTime. The reloading_ flag ties these together: while it is set, both Shoot and a second
 * Reload are refused.
 */
#include "platform/kit/items.h"

#include <algorithm>

#include "platform/kit/QorButton.h"
#include "platform/kit/bullet.h"
#include "platform/kit/character.h"
#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(Item, Component) {
    t.field("ItemName", &Item::ItemName);
    t.field("ItemIcon", &Item::ItemIcon);
    t.field("ItemQuantity", &Item::ItemQuantity);
    t.field("MaxItemQuantity", &Item::MaxItemQuantity);
}

HORDE_REGISTER(HoldableItem, Item) {
    t.field("BlockFireMode", &HoldableItem::BlockFireMode);
    t.field("ItemWieldingPoseID", &HoldableItem::ItemWieldingPoseID);
    t.field("RightHandGrip", &HoldableItem::RightHandGrip);
    t.field("LeftHandGrip", &HoldableItem::LeftHandGrip);
}

HORDE_REGISTER(Weapon, HoldableItem) {
    t.field("BulletsAmounts", &Weapon::BulletsAmounts).attribute(QorButton("Reload", &t.type(), "Reload"));
    t.field("BulletsPerMagazine", &Weapon::BulletsPerMagazine);
    t.field("TotalBullets", &Weapon::TotalBullets);
    t.field("AimMode", &Weapon::AimMode);
    t.field("ScopeTexture", &Weapon::ScopeTexture);
    t.field("FireRate", &Weapon::FireRate);
    t.field("Automatic", &Weapon::Automatic);
    t.field("ReloadTime", &Weapon::ReloadTime);
    t.field("BulletPrefab", &Weapon::BulletPrefab);
    t.field("Muzzle", &Weapon::Muzzle);
    t.field("MuzzleFlash", &Weapon::MuzzleFlash);
    t.field("WeaponAudio", &Weapon::WeaponAudio);
    t.field("ShootClip", &Weapon::ShootClip);
    t.field("ReloadClip", &Weapon::ReloadClip);
    t.field("OnShot", &Weapon::OnShot);
    t.field("OnBulletStruck", &Weapon::OnBulletStruck);
    t.method("Reload", &Weapon::Reload);
}

HORDE_REGISTER(MeleeWeapon, HoldableItem) {
    t.field("MeleeWeaponHealth", &MeleeWeapon::MeleeWeaponHealth);
    t.field("Damage", &MeleeWeapon::Damage);
}

// The character carrying the weapon, or else the topmost object above it, which is the weapon
// itself when it has no parent.
GameObject* Weapon::holder() const {
    if (auto* brain = GetComponentInParent<QorCharacterBrain>()) return brain->gameObject();
    GameObject* root = gameObject();
    while (root->parent()) root = root->parent();
    return root;
}

Vector3 Weapon::muzzlePosition() const { return Muzzle ? Muzzle->transform().position() : transform().position(); }

bool Weapon::Shoot(Vector3 target, bool triggerPressed) {
    if (reloading_ || BulletsAmounts <= 0 || !BulletPrefab) return false;
    // A weapon that is not Automatic fires only on a call that reports a fresh press, so holding
    // the trigger gives one shot.
    if (!Automatic && !triggerPressed) return false;
    const double now = World::current().time().time;
    // The small tolerance keeps rounding from delaying a shot that is due exactly now by a whole
    // frame.
    if (now + 1e-6 < nextShotTime_) return false;
    // A steady rate at any frame rate: a shot that fell due during this frame counts from when
    // it was due; after a rest, from now.
    const double due = nextShotTime_ > now - Time::deltaTime() ? nextShotTime_ : now;
    // With FireRate 0.1, a shot due at 1.00 but fired in the frame at 1.02 puts the next at 1.10,
    // not 1.12, so lateness does not add up. A negative rate counts as 0.
    nextShotTime_ = due + std::max(FireRate, 0.0f);

    const Vector3 from = muzzlePosition();
    Vector3 dir = (target - from).normalized();
    // A target exactly at the muzzle yields no direction, so the shot goes straight ahead.
    if (dir == Vector3::zero()) dir = Muzzle ? Muzzle->transform().forward() : transform().forward();
    --BulletsAmounts;
    GameObject* shot = Instantiate(*BulletPrefab, from, Quaternion::LookRotation(dir));
    if (auto* bullet = shot ? shot->GetComponent<Bullet>() : nullptr) {
        bullet->Owner = holder();
        bullet->firedBy = this;
    }
    if (MuzzleFlash) MuzzleFlash->Play();
    if (WeaponAudio && ShootClip) WeaponAudio->PlayOneShot(ShootClip);
    OnShot.Invoke();
    return true;
}

void Weapon::bulletStruck(GameObject& what) {
    // Stored before the event, so that it is already current when listeners run.
    lastStruck_ = &what;
    OnBulletStruck.Invoke();
}

bool Weapon::Reload() {
    // An inactive weapon is refused because its routine could not run to clear reloading_.
    if (reloading_ || BulletsAmounts >= BulletsPerMagazine || TotalBullets <= 0 || !isActiveAndEnabled()) return false;
    reloading_ = true;
    if (WeaponAudio && ReloadClip) WeaponAudio->PlayOneShot(ReloadClip);
    StartCoroutine(ReloadRoutine());
    return true;
}

Routine Weapon::ReloadRoutine() {
    co_await WaitForSeconds(ReloadTime);
    const int64_t room = static_cast<int64_t>(BulletsPerMagazine) - BulletsAmounts;  // wide: any two ints
    // With 12 of 30 loaded and 10 in reserve, room is 18 and moved is 10, leaving 22 and 0. The
    // fields may change during the wait, so room can be negative here; the clamp then moves
    // nothing. The inner max keeps the upper bound from falling below the lower, which std::clamp
    // requires.
    const int moved = static_cast<int>(std::clamp<int64_t>(room, 0, std::max(TotalBullets, 0)));
    BulletsAmounts = Mathf::SaturatingAdd(BulletsAmounts, moved);
    TotalBullets -= moved;
    reloading_ = false;
}

// Without this reset the flag would stay set after the routine is dropped, blocking Shoot and
// Reload for good. No rounds are lost, as they move only at the routine's end.
void Weapon::OnDisable() {
    // A hidden weapon's routines end; a reload it had started is abandoned.
    reloading_ = false;
}

void Weapon::dumpExtra(Value& out) const { out.set("reloading", Value(reloading_)); }

}  // namespace horde
