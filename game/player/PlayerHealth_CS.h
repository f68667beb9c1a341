// A plain health counter for the player.
#pragma once

#include "platform/engine.h"

namespace horde {

class PlayerHealth_CS : public Component {
    HORDE_COMPONENT(PlayerHealth_CS)
public:
    float Health = 100;  // health points; may go below zero

    void ApplyDamage(float Damage) { Health -= Damage; }
};

}  // namespace horde
