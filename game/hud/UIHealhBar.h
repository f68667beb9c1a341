// A health bar: a filled image that glides towards the health's fraction at a fixed rate,
// tinted with the healing or loss colour while it moves and by how full it is once it rests,
// and an optional "085/100" text. It follows the player's QorHealth unless told otherwise.
#pragma once

#include "platform/engine.h"

namespace horde {

class Image;
class QorHealth;
class Text;

class UIHealhBar : public Component {
    HORDE_COMPONENT(UIHealhBar)
public:
    Ref<QorHealth> HealthComponent;  // replaced at start by the player's when IsPlayerHealthBar
    bool IsPlayerHealthBar = true;   // follow the health of the object tagged "Player"
    Ref<Image> HealthBarImage;       // a filled image: fill amount 0..1 is the fraction shown
    float Speed = 6;                 // glide rate, fill fraction per second
    Ref<Text> HealthPointsText;      // optional
    Color EmptyHPColor = Color::red();
    Color FullHPColor = Color::green();
    Color HPHealingColor{0, 1, 1, 1};
    Color HPLossColor = Color::yellow();
    bool ChangeHPTextColorToo = true;
    float oldFillAmount = 0;  // run-time: the fill at the end of the last change

    void Start() override;
    void Update() override;
};

}  // namespace horde
