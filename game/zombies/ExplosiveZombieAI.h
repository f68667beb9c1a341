// Settings of an exploding zombie. It has no behaviour of its own yet: nothing reads them.
#pragma once

#include "platform/engine.h"

namespace horde {

class NavMeshAgent;
class Animator;
class ParticleSystem;

class ExplosiveZombieAI : public Component {
    HORDE_COMPONENT(ExplosiveZombieAI)
public:
    Ref<GameObject> player;
    float speed = 5;
    float explosionDistance = 2;  // m
    float explosionDamage = 10;   // health points
    Ref<ParticleSystem> explosionEffect;
    Ref<NavMeshAgent> navMeshAgent;
    Ref<Animator> animator;
};

}  // namespace horde
