// The prompt of the interact button: "[HOLD] TO PICK UP " and the item's name while an item lies
// within the player's reach, "TO DRIVE" while a vehicle does (the vehicle wins), floating over
// the item or the vehicle.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class Text;

class UIInteractMessages : public Component {
    HORDE_COMPONENT(UIInteractMessages)
public:
    Ref<GameObject> PickUpMessageObject;  // the prompt, shown and hidden here
    bool SetMessagePositionToItemPosition = true;
    Vector3 Offset;  // world offset of the item prompt from the item
    bool ShowItemNameOnText = false;
    Ref<Text> WarningText;  // optional: receives the prompt's text
    std::string PickUpLabelText = "[HOLD] TO PICK UP ";
    std::string VehicleEnterLabelText = "TO DRIVE";
    Vector3 VehicleOffset;  // world offset of the vehicle prompt from the vehicle

    void Start() override;
    void Update() override;

private:
    void show(bool shown);
};

}  // namespace horde
