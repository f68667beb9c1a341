// The character kit's character: its brain, which holds the items in its hands, and the
// controller the player's object carries. Weapons are held items with ammunition.
#pragma once

#include "platform/engine.h"

namespace horde {

class Weapon : public Component {
    HORDE_COMPONENT(Weapon)
public:
    /// Rounds carried for this weapon beyond its magazine.
    int TotalBullets = 0;
};

class QorCharacterBrain : public Component {
    HORDE_COMPONENT(QorCharacterBrain)
public:
    /// The weapon held in the right hand, or none.
    Ref<Weapon> WeaponInUseRightHand;
};

class QorCharacterController : public QorCharacterBrain {
    HORDE_COMPONENT(QorCharacterController)
};

}  // namespace horde
