// The panel of what the player holds in the right hand: icon, name, quantity and a fill bar
// (a firearm's magazine, with its ammunition label; a melee weapon's wear; else the quantity
// against its maximum), or "Hand" and the empty icon with nothing held.
#pragma once

#include "platform/engine.h"
#include "platform/ui/texture.h"

namespace horde {

class HoldableItem;
class Image;
class QorCharacterController;
class Text;

class UIItemInformation : public Component {
    HORDE_COMPONENT(UIItemInformation)
public:
    Ref<HoldableItem> CurrentItem;       // run-time: the item in the right hand this frame
    Ref<QorCharacterController> Player;  // run-time: the kit's registered player
    Sprite EmptySprite;                  // icon of the empty hand
    Ref<Image> Icon;
    Ref<Text> ItemName;
    Ref<Text> ItemQuantity;
    Ref<GameObject> BulletLabel;  // the ammunition group, shown for firearms only
    Ref<Text> BulletQuantity;
    Ref<Image> ItemHealth;  // a filled image, 0..1

    void Update() override;

private:
    void showBulletLabel(bool shown);
    void fill(float amount);
};

}  // namespace horde
