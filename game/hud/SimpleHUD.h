// A plain heads-up display for the kit's player: the ammunition of the held weapon, the health,
// and a crosshair that turns to the target colour over an object of the target tag.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class Image;
class QorCharacterController;
class QorHealth;
class Text;

class SimpleHUD : public Component {
    HORDE_COMPONENT(SimpleHUD)
public:
    Ref<QorCharacterController> Player;  // the kit's registered player when unset
    Ref<Text> AmmoText;                  // "Ammo: 24/120", "Reloading..."
    Ref<Text> HealthText;                // "Health: 85"
    Ref<Image> Crosshair;
    std::string TargetTag = "Zombie";
    float TargetDistance = 100;  // metres
    Color CrosshairColor = Color::white();
    Color TargetColor = Color::red();

    void Update() override;

private:
    Ref<QorHealth> health_;
};

}  // namespace horde
