#include "platform/kit/character.h"

namespace horde {

HORDE_REGISTER(Weapon, Component) { t.field("TotalBullets", &Weapon::TotalBullets); }

HORDE_REGISTER(QorCharacterBrain, Component) { t.field("WeaponInUseRightHand", &QorCharacterBrain::WeaponInUseRightHand); }

HORDE_REGISTER(QorCharacterController, QorCharacterBrain) {}

}  // namespace horde
