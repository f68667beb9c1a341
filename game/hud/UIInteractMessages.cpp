/*
 * Each frame chooses one of two prompts and places a shared UI object over its subject. Update
 * looks at the registered player, then the inventory, then the vehicle in reach, then the item,
 * and the first case that applies ends the frame. The vehicle case therefore leaves the item
 * untouched. Visibility goes through show, and both prompts write to the same text element.
 */
#include "game/hud/UIInteractMessages.h"

#include "game/hud/UIElementToWorldPosition.h"
#include "platform/kit.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(UIInteractMessages, Component) {
    using M = UIInteractMessages;
    t.field("PickUpMessageObject", &M::PickUpMessageObject);
    t.field("SetMessagePositionToItemPosition", &M::SetMessagePositionToItemPosition);
    t.field("Offset", &M::Offset);
    t.field("ShowItemNameOnText", &M::ShowItemNameOnText);
    t.field("WarningText", &M::WarningText);
    t.field("PickUpLabelText", &M::PickUpLabelText);
    t.field("VehicleEnterLabelText", &M::VehicleEnterLabelText);
    t.field("VehicleOffset", &M::VehicleOffset);
}

namespace {
// Both prompts place their element this way: over the point, never clamped.
constexpr bool kClamp = false;
constexpr float kMargin = 20;
}  // namespace

void UIInteractMessages::Start() {
    if (!PickUpMessageObject)
        Log::Warning("UIInteractMessages on " + gameObject()->path() +
                     ": no PickUpMessageObject to show the prompt with");
}

// Compares with activeSelf first, so calling it every frame switches the object only when its own
// state differs. An unset prompt is ignored.
void UIInteractMessages::show(bool shown) {
    if (GameObject* prompt = PickUpMessageObject.get(); prompt && prompt->activeSelf() != shown)
        prompt->SetActive(shown);
}

void UIInteractMessages::Update() {
    QorCharacterController* player = QorGameManager::InstancedPlayer.get();
    if (!player) {
        show(false);
        return;
    }
    QorInventory* inventory = player->Inventory.get();
    if (!inventory) {
        show(false);
        gameObject()->SetActive(false);  // a player without an inventory never picks anything up
        return;
    }
    // A player who is already driving falls through to the item case.
    if (Vehicle* vehicle = player->VehicleInArea.get(); vehicle && !player->IsDriving) {
        show(true);
        UIElementToWorldPosition::SetUIWorldPosition(PickUpMessageObject.get(), vehicle->transform().position(),
                                                     VehicleOffset, kClamp, kMargin);
        if (Text* text = WarningText.get()) text->setText(VehicleEnterLabelText);
        return;
    }
    Item* item = inventory->ItemToPickUp.get();
    show(item != nullptr);
    // activeInHierarchy also fails when a parent of the prompt is hidden, and the placement is
    // then skipped.
    if (item && PickUpMessageObject && PickUpMessageObject->activeInHierarchy() && SetMessagePositionToItemPosition)
        UIElementToWorldPosition::SetUIWorldPosition(PickUpMessageObject.get(), item->transform().position(), Offset,
                                                     kClamp, kMargin);
    // An ItemName of "Axe" gives "[HOLD] TO PICK UP Axe" with the default label; the space between
    // them belongs to the label.
    if (Text* text = WarningText.get(); text && ShowItemNameOnText && item)
        text->setText(PickUpLabelText + item->ItemName);
}

}  // namespace horde
