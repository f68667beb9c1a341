/*
 * Redraws the held-item panel each frame. Update first caches the registered player, then copies
 * the right-hand item into CurrentItem and takes one branch: empty hand, firearm, melee weapon or
 * any other item. Each branch sets both the ammunition label and the bar, so neither keeps the
 * state of the item held before. Icon, texts, label and bar may each be left unset.
 */
#include "game/hud/UIItemInformation.h"

#include <string>

#include "platform/kit.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(UIItemInformation, Component) {
    using P = UIItemInformation;
    t.field("CurrentItem", &P::CurrentItem);
    t.field("Player", &P::Player);
    t.field("EmptySprite", &P::EmptySprite);
    t.field("Icon", &P::Icon);
    t.field("ItemName", &P::ItemName);
    t.field("ItemQuantity", &P::ItemQuantity);
    t.field("BulletLabel", &P::BulletLabel);
    t.field("BulletQuantity", &P::BulletQuantity);
    t.field("ItemHealth", &P::ItemHealth);
}

namespace {
// A ratio whose whole is not positive shows an empty bar.
float ratio(float part, float whole) { return whole > 0 ? part / whole : 0.0f; }

// Skips a text the scene left unset, so the callers need no check of their own.
void write(const Ref<Text>& text, std::string value) {
    if (Text* t = text.get()) t->setText(std::move(value));
}
}  // namespace

void UIItemInformation::showBulletLabel(bool shown) {
    if (GameObject* label = BulletLabel.get(); label && label->activeSelf() != shown) label->SetActive(shown);
}

// Clamping keeps the bar within 0..1 when a count exceeds its maximum or falls below zero.
void UIItemInformation::fill(float amount) {
    if (Image* bar = ItemHealth.get()) bar->fillAmount = Mathf::Clamp01(amount);
}

void UIItemInformation::Update() {
    if (!Player) {
        Player = QorGameManager::InstancedPlayer;
        return;  // a player found draws from the next frame on
    }
    const QorCharacterController& player = *Player;
    if (!player.Inventory) return;
    CurrentItem = player.HoldableItemInUseRightHand;
    const HoldableItem* item = CurrentItem.get();

    if (!item) {
        if (Image* icon = Icon.get()) icon->sprite = EmptySprite;
        showBulletLabel(false);
        write(ItemName, "Hand");
        write(ItemQuantity, "");
        // The empty hand shows a full bar, not an empty one.
        fill(1);
        return;
    }
    if (Image* icon = Icon.get()) icon->sprite = item->ItemIcon;
    write(ItemName, item->ItemName);
    write(ItemQuantity, std::to_string(item->ItemQuantity) + "/" + std::to_string(item->MaxItemQuantity));

    if (const auto* gun = dynamic_cast<const Weapon*>(item)) {
        showBulletLabel(true);
        write(BulletQuantity, std::to_string(gun->BulletsAmounts) + "/" + std::to_string(gun->TotalBullets));
        // The bar measures the loaded magazine and not the total: 15 rounds in a magazine of 30
        // fill it to 0.5, whatever TotalBullets says.
        fill(ratio(static_cast<float>(gun->BulletsAmounts), static_cast<float>(gun->BulletsPerMagazine)));
        return;
    }
    showBulletLabel(false);
    // Melee health is measured against 100, and anything above that still shows a full bar. Other
    // items use their stack: 3 of 12 fills 0.25.
    if (const auto* melee = dynamic_cast<const MeleeWeapon*>(item)) fill(melee->MeleeWeaponHealth / 100);
    else fill(ratio(static_cast<float>(item->ItemQuantity), static_cast<float>(item->MaxItemQuantity)));
}

}  // namespace horde
