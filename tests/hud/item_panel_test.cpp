// The item panel for the player's right hand: a firearm's ammunition and magazine bar, a melee
// weapon's wear, any other item's quantity, the empty hand; it waits a frame for the kit's
// player and does nothing without one or without an inventory.
#include <gtest/gtest.h>

#include "game/hud/UIItemInformation.h"
#include "platform/kit.h"
#include "platform/ui.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {

// The scene starts with marker values the panel would not draw for these items: the name "as the
// scene left it", a bar at 0.25 and an inactive Ammo object. A test can therefore tell an
// untouched panel from a drawn one. The pistol gives no ItemQuantity, so its quantity text comes
// from the component's defaults.
const char* kPanel = R"({"objects": [
  {"name": "Manager", "components": [{"type": "QorGameManager", "Player": "/Player"}]},
  {"name": "Player", "tag": "Player", "components": [{"type": "CharacterController"}, {"type": "QorCharacterController"},
    {"type": "QorInventory", "PickUpRange": 0}], "children": [
    {"name": "Pistol", "components": [{"type": "Weapon", "ItemName": "Pistol", "ItemIcon": "pistol_icon", "BulletsAmounts": 7,
      "BulletsPerMagazine": 12, "TotalBullets": 36}]},
    {"name": "Knife", "components": [{"type": "MeleeWeapon", "ItemName": "Knife", "ItemIcon": "knife_icon",
      "MeleeWeaponHealth": 40}]},
    {"name": "Medkit", "components": [{"type": "HoldableItem", "ItemName": "Medkit", "ItemIcon": "medkit_icon",
      "ItemQuantity": 3, "MaxItemQuantity": 5}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "UIItemInformation", "EmptySprite": "hand_icon",
      "Icon": "/Canvas/Panel/Icon", "ItemName": "/Canvas/Panel/Name", "ItemQuantity": "/Canvas/Panel/Quantity",
      "BulletLabel": "/Canvas/Panel/Ammo", "BulletQuantity": "/Canvas/Panel/Ammo/Rounds", "ItemHealth": "/Canvas/Panel/Bar"}],
     "children": [
      {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "as the scene left it"}]},
      {"name": "Quantity", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Ammo", "active": false, "components": [{"type": "RectTransform"}], "children": [
        {"name": "Rounds", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 0.25}]}]}]}
]})";

// Loads the scene and reads the panel back through its UI components. The constructor uses EXPECT
// because googletest's ASSERT macros return from the function, which a constructor does not allow.
struct Panel {
    Panel() {
        EXPECT_TRUE(f.loadSceneText(kPanel)) << f.lastError();
        player = f.find("/Player")->GetComponent<QorCharacterController>();
    }
    // The name is a path below the panel, so "Ammo/Rounds" reaches the nested label as well.
    std::string text(const char* name) const {
        return f.find(std::string("/Canvas/Panel/") + name)->GetComponent<Text>()->text;
    }
    std::string icon() const { return f.find("/Canvas/Panel/Icon")->GetComponent<Image>()->sprite.texture.name; }
    float bar() const { return f.find("/Canvas/Panel/Bar")->GetComponent<Image>()->fillAmount; }
    bool ammoShown() const { return f.find("/Canvas/Panel/Ammo")->activeSelf(); }
    // Equips a child of the player by name, or empties the hand on null, then runs one frame so
    // the panel can redraw before the caller checks it.
    void hold(const char* item) {
        player->EquipRightHand(item ? f.find(std::string("/Player/") + item)->GetComponent<HoldableItem>() : nullptr);
        f.frames(1);
    }
    SceneFixture f;
    QorCharacterController* player = nullptr;
};

}  // namespace

TEST(ItemPanel, EachKindOfItemAndTheEmptyHand) {
    Panel p;
    p.hold("Pistol");
    p.hold("Pistol");  // the first frame only picks the player up
    EXPECT_EQ(p.icon(), "pistol_icon");
    EXPECT_EQ(p.text("Name"), "Pistol");
    EXPECT_EQ(p.text("Quantity"), "1/1") << "the item's own quantity fields";
    EXPECT_TRUE(p.ammoShown());
    EXPECT_EQ(p.text("Ammo/Rounds"), "7/36");
    // The bar divides the rounds loaded by BulletsPerMagazine, 7 of 12 or about 0.58; the 36 in
    // reserve plays no part.
    EXPECT_FLOAT_EQ(p.bar(), 7.0f / 12.0f);

    // Changed on the weapon itself with no new equip, so the panel has to read the rounds again on
    // a later frame instead of keeping those from the equip.
    p.player->WeaponInUseRightHand->BulletsAmounts = 0;
    p.f.frames(1);
    EXPECT_EQ(p.text("Ammo/Rounds"), "0/36");
    EXPECT_FLOAT_EQ(p.bar(), 0) << "an empty magazine";

    p.hold("Knife");
    EXPECT_EQ(p.icon(), "knife_icon");
    EXPECT_EQ(p.text("Name"), "Knife");
    EXPECT_FALSE(p.ammoShown());
    // A health of 40 gives 0.4, so a full bar stands for 100.
    EXPECT_FLOAT_EQ(p.bar(), 0.4f) << "its wear";

    p.hold("Medkit");
    EXPECT_EQ(p.text("Quantity"), "3/5");
    EXPECT_FALSE(p.ammoShown());
    // Any other item fills the bar by quantity over maximum, 3 / 5.
    EXPECT_FLOAT_EQ(p.bar(), 0.6f);

    // The medkit left the ammunition hidden. Going back to the pistol shows it again, so the last
    // check proves that the empty hand hides it.
    p.hold("Pistol");
    ASSERT_TRUE(p.ammoShown());
    p.hold(nullptr);
    EXPECT_EQ(p.icon(), "hand_icon");
    EXPECT_EQ(p.text("Name"), "Hand");
    EXPECT_EQ(p.text("Quantity"), "");
    // The empty hand draws a full bar, not an empty one.
    EXPECT_FLOAT_EQ(p.bar(), 1);
    EXPECT_FALSE(p.ammoShown());
}

TEST(ItemPanel, BeforeThePlayerIsRegisteredAndWithoutAnInventoryThePanelStaysAsTheSceneLeftIt) {
    Panel p;
    // Removed before the first frame, so the panel never sees an inventory. Three frames are more
    // than the one it needs to pick the player up, which leaves the missing inventory as the
    // reason nothing is drawn.
    p.player->Inventory = nullptr;
    p.player->EquipRightHand(p.f.find("/Player/Pistol")->GetComponent<HoldableItem>());
    p.f.frames(3);
    EXPECT_EQ(p.text("Name"), "as the scene left it") << "no inventory: nothing drawn";
    EXPECT_FLOAT_EQ(p.bar(), 0.25f);

    SceneFixture none;  // no game manager: no player is ever registered
    ASSERT_TRUE(none.loadSceneText(R"({"objects": [{"name": "Panel", "components": [{"type": "UIItemInformation",
      "ItemName": "/Name"}]}, {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "kept"}]}]})"))
        << none.lastError();
    // A static member outlives a single scene. Clearing it keeps a player of the first scene,
    // still alive here, out of this one.
    QorGameManager::InstancedPlayer = nullptr;
    none.frames(3);
    EXPECT_EQ(none.find("/Name")->GetComponent<Text>()->text, "kept");
    EXPECT_TRUE(none.logs(LogLevel::Warning).empty()) << "silently";
}
