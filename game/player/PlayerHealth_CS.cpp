/*
 * Registers the health field and the damage method with the engine by name.
 */
#include "game/player/PlayerHealth_CS.h"

namespace horde {

HORDE_REGISTER(PlayerHealth_CS, Component) {
    t.field("Health", &PlayerHealth_CS::Health);
    t.method("ApplyDamage", &PlayerHealth_CS::ApplyDamage);
}

}  // namespace horde
