/*
 * Registers the zombie's settings under their field names; the platform headers supply the full
 * types of the particle system, agent and animator, which the class's own header only declares.
 */
#include "game/zombies/ExplosiveZombieAI.h"

#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(ExplosiveZombieAI, Component) {
    t.field("player", &ExplosiveZombieAI::player);
    t.field("speed", &ExplosiveZombieAI::speed);
    t.field("explosionDistance", &ExplosiveZombieAI::explosionDistance);
    t.field("explosionDamage", &ExplosiveZombieAI::explosionDamage);
    t.field("explosionEffect", &ExplosiveZombieAI::explosionEffect);
    t.field("navMeshAgent", &ExplosiveZombieAI::navMeshAgent);
    t.field("animator", &ExplosiveZombieAI::animator);
}

}  // namespace horde
