// The character kit's items: things a character can carry (Item), hold in a hand
// (HoldableItem), fire (Weapon) or strike with (MeleeWeapon).
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui/texture.h"

namespace horde {

class ParticleSystem;

class Item : public Component {
    HORDE_COMPONENT(Item)
public:
    std::string ItemName = "Item";
    Sprite ItemIcon;
    int ItemQuantity = 1;
    int MaxItemQuantity = 1;
};

/// An item that a character holds in a hand.
class HoldableItem : public Item {
    HORDE_COMPONENT(HoldableItem)
public:
    /// Holding it keeps the character out of firing mode (aim add-ons read it).
    bool BlockFireMode = false;
    /// The hand pose the animator takes while holding it.
    int ItemWieldingPoseID = 1;
    /// Where the hands hold it (the inverse-kinematics pass puts them there); none: free hands.
    Ref<GameObject> RightHandGrip;
    Ref<GameObject> LeftHandGrip;
};

/// A firearm: a magazine, rounds in reserve, a fire rate, and bullets copied from a template at
/// the muzzle.
class Weapon : public HoldableItem {
    HORDE_COMPONENT(Weapon)
public:
    enum class WeaponAimMode { None = 0, CameraApproach = 1, Scope = 2 };

    int BulletsAmounts = 30;      // rounds in the magazine
    int BulletsPerMagazine = 30;  // magazine size
    /// Rounds carried for this weapon beyond its magazine.
    int TotalBullets = 0;
    WeaponAimMode AimMode = WeaponAimMode::CameraApproach;
    Texture2D ScopeTexture;
    float FireRate = 0.1f;         // seconds between shots
    bool Automatic = true;         // fires while the trigger is held, else once per press
    float ReloadTime = 1.8f;       // seconds
    Ref<GameObject> BulletPrefab;  // template of one bullet (tagged "Bullet", with a Bullet)
    Ref<GameObject> Muzzle;        // where bullets leave; this object when unset
    Ref<ParticleSystem> MuzzleFlash;
    Ref<AudioSource> WeaponAudio;
    AudioClip ShootClip;
    AudioClip ReloadClip;
    /// Runs for every round fired.
    Event OnShot;
    /// Runs when one of its bullets strikes something (lastStruck() says what).
    Event OnBulletStruck;

    /// Fires one bullet towards `target` (world point) if the weapon is ready: not reloading,
    /// past its fire rate, with a round in the magazine. `triggerPressed` is true in the frame
    /// the trigger went down (a semi-automatic weapon fires only then). Returns whether it fired.
    bool Shoot(Vector3 target, bool triggerPressed);
    /// Starts a reload when the magazine is not full and rounds remain; returns whether it did.
    bool Reload();
    bool IsReloading() const { return reloading_; }
    /// The muzzle's position (bullets leave from there).
    Vector3 muzzlePosition() const;
    /// Who fires it: the character holding it, else its outermost object.
    GameObject* holder() const;
    /// The object its last bullet to strike met, or null.
    GameObject* lastStruck() const { return lastStruck_.get(); }
    /// Called by its bullets.
    void bulletStruck(GameObject& what);

    void OnDisable() override;
    void dumpExtra(Value& out) const override;

private:
    Routine ReloadRoutine();
    bool reloading_ = false;
    double nextShotTime_ = 0;  // game time
    Ref<GameObject> lastStruck_;
};

/// A weapon for striking; its wear shows in the HUD.
class MeleeWeapon : public HoldableItem {
    HORDE_COMPONENT(MeleeWeapon)
public:
    float MeleeWeaponHealth = 100;  // 0..100
    float Damage = 25;
};

}  // namespace horde

HORDE_ENUM(horde::Weapon::WeaponAimMode, "None", "CameraApproach", "Scope");
