// Ammunition boxes: who may take one, how its rounds are shared between two firearms, and its
// removal; the scope overlay shown while a scoped firearm is aimed.
#include <gtest/gtest.h>

#include "aiming/aim_range.h"
#include "game/aiming/AmmoBox.h"
#include "game/aiming/ScopeSystem.h"

using namespace horde;
using namespace horde::test;

namespace {
// The box waits 6 m to the player's side, so nothing is taken until a test moves it. The text ends
// in a comma because more objects follow it in the scene. `effects` counts spawns of the template
// named here, so the two must match.
std::string box(int count, const std::string& weaponName) {
    return R"({"name": "Box", "position": [6, 0, 0], "components": [
      {"type": "AmmoBox", "AmmoCount": )" +
           std::to_string(count) + R"(, "WeaponName": ")" + weaponName +
           R"(", "Effect": "templates/blood_splat.json"},
      {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 1], "isTrigger": true}]},)";
}

enum class Hands { PistolRight, RifleAndPistol, RifleRightPistolLeft, KnifeOnly };

void hold(AimRange& r, Hands hands) {
    QorCharacterController& c = *r.player;
    switch (hands) {
    case Hands::PistolRight: c.EquipRightHand(r.pistol); break;
    // Both values give the same hands; they differ only in the case that uses them. The left hand
    // is filled by writing its two fields directly, and both are set so that they agree.
    case Hands::RifleAndPistol:
    case Hands::RifleRightPistolLeft:
        c.EquipRightHand(r.rifle);
        c.WeaponInUseLeftHand = r.pistol;
        c.HoldableItemInUseLeftHand = r.pistol;
        break;
    case Hands::KnifeOnly: c.EquipRightHand(r.knife); break;
    }
}

// Counts the spawn records of the box's effect. A record may lack a template or hold something
// other than a string, so both are checked before the text is read.
int effects(const AimRange& r) {
    int n = 0;
    for (const Value& spawn : r.f.records("spawn"))
        if (const Value* t = spawn.find("template");
            t && t->isString() && t->asString() == "templates/blood_splat.json")
            ++n;
    return n;
}

// The box is moved onto the character, not the other way round, so the character's own movement
// plays no part. The overlap takes effect in the frames stepped afterwards.
void walkInto(AimRange& r, const char* who) {
    GameObject* box = r.f.find("/Box");
    box->transform().setPosition(r.f.find(who)->transform().position());
}
}  // namespace

// With two firearms in hand each one's share is half, rounded down: 33 gives 16 and 16, and one
// round is lost. The half of a firearm whose name does not match is lost too, so 32 for the rifle
// beside a pistol gives 16 and 0. A firearm in hand uses the box up even when no name matches; a
// knife alone leaves it in place.
TEST(AmmoBox, SharesItsRoundsBetweenTheMatchingFirearmsInHand) {
    struct Case {
        const char* what;
        int count;
        const char* weaponName;
        Hands hands;
        int rifleGain, pistolGain;
        bool usedUp;
    } cases[] = {
        {"32 for any firearm, a pistol in the right hand", 32, "AnyWeapon", Hands::PistolRight, 0, 32, true},
        {"33 for any firearm, one in each hand", 33, "AnyWeapon", Hands::RifleAndPistol, 16, 16, true},
        {"for the rifle, a pistol in hand", 32, "Rifle", Hands::PistolRight, 0, 0, true},
        {"for the rifle, the rifle and a pistol", 32, "Rifle", Hands::RifleRightPistolLeft, 16, 0, true},
        {"names are exact", 32, "rifle", Hands::RifleRightPistolLeft, 0, 0, true},
        {"a knife only", 32, "AnyWeapon", Hands::KnifeOnly, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AimRangeParts parts;
        parts.objects = box(c.count, c.weaponName);
        AimRange r(parts);
        r.f.frames(1, 60);
        hold(r, c.hands);
        // The reserves are read before the box arrives and compared as differences, so the amounts
        // set in the scene do not matter.
        const int rifle0 = r.rifle->TotalBullets, pistol0 = r.pistol->TotalBullets;
        walkInto(r, "/Player");
        r.f.frames(3, 60);  // 0.05 s: taken, not yet gone
        EXPECT_EQ(r.rifle->TotalBullets - rifle0, c.rifleGain);
        EXPECT_EQ(r.pistol->TotalBullets - pistol0, c.pistolGain);
        ASSERT_NE(r.f.find("/Box"), nullptr);
        // Nine frames have now passed since the box was moved, 9 / 60 = 0.15 s, enough for a taken
        // box to be gone.
        r.f.frames(6, 60);  // 0.15 s
        EXPECT_EQ(r.f.find("/Box") == nullptr, c.usedUp);
        EXPECT_EQ(effects(r), c.usedUp ? 1 : 0);
    }
}

TEST(AmmoBox, IsLeftAloneByAnythingButThePlayer) {
    AimRangeParts parts;
    // The crate stands 6 m on the other side of the player, so the box placed on it touches the
    // crate but not the player.
    parts.objects = box(32, "AnyWeapon") + R"(
  {"name": "Crate", "position": [-6, 0, 0], "components": [
     {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody", "isKinematic": true}]},)";
    AimRange r(parts);
    r.f.frames(1, 60);
    const int rifle0 = r.rifle->TotalBullets;
    walkInto(r, "/Crate");
    // 12 frames are 0.2 s, longer than a taken box lasts, so finding it afterwards shows that it
    // was never taken.
    r.f.frames(12, 60);
    EXPECT_NE(r.f.find("/Box"), nullptr);
    EXPECT_EQ(r.rifle->TotalBullets, rifle0);
}

TEST(Scope, ShowsWhileAScopedFirearmIsAimedAndHidesTheHudOtherwise) {
    AimRangeParts parts;
    parts.objects = R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
     {"name": "Scope", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
     {"name": "Panel", "components": [{"type": "RectTransform"}]}]},
  {"name": "Scoping", "components": [{"type": "ScopeSystem", "ScopeImage": "/Canvas/Scope", "UIPanel": "/Canvas/Panel"}]},)";
    AimRange r(parts);
    r.rifle->AimMode = Weapon::WeaponAimMode::Scope;
    r.rifle->ScopeTexture.name = "scope";
    GameObject* scope = r.f.find("/Canvas/Scope");
    GameObject* panel = r.f.find("/Canvas/Panel");
    struct Step {
        const char* what;
        bool aim;
        Weapon::WeaponAimMode mode;
        bool scoped;
    } steps[] = {
        {"not aiming", false, Weapon::WeaponAimMode::Scope, false},
        {"aiming the scoped rifle", true, Weapon::WeaponAimMode::Scope, true},
        {"aim released", false, Weapon::WeaponAimMode::Scope, false},
        {"aiming a camera-approach firearm", true, Weapon::WeaponAimMode::CameraApproach, false},
    };
    // The steps share one range and their order matters: each starts from what the last one left,
    // so the third shows the overlay closing again. The fourth holds aim as the second does, and
    // only the mode keeps the overlay hidden.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        r.rifle->AimMode = s.mode;
        r.hold("Fire2", s.aim);
        r.f.frames(2, 60);
        EXPECT_EQ(r.player->IsAiming, s.aim);
        EXPECT_EQ(scope->activeSelf(), s.scoped);
        // The panel is the overlay's opposite: visible whenever the scope is not.
        EXPECT_EQ(panel->activeSelf(), !s.scoped);
        if (s.scoped) {
            EXPECT_EQ(scope->GetComponent<Image>()->sprite.texture.name, "scope");
        }
    }
}

// No hands are set here: the scene already puts the rifle in the right hand, so it alone takes all
// 32. Counting the second entry would give 64 and a second effect.
TEST(AmmoBox, GivesItsRoundsOnceThoughThePlayerStepsInAgainBeforeItIsGone) {
    AimRangeParts parts;
    parts.objects = box(32, "AnyWeapon");
    AimRange r(parts);
    r.f.frames(1, 60);
    const int rifle0 = r.rifle->TotalBullets;
    walkInto(r, "/Player");
    r.f.frames(2, 60);
    r.f.find("/Box")->transform().setPosition(Vector3(6, 0, 0));  // out again
    r.f.frames(1, 60);
    walkInto(r, "/Player");  // and back in, 0.05 s after the first time
    // Only five frames, about 0.083 s, have passed since the first contact, so the second entry
    // falls within the box's last moments.
    r.f.frames(2, 60);
    EXPECT_EQ(r.rifle->TotalBullets - rifle0, 32);
    EXPECT_EQ(effects(r), 1);
}
