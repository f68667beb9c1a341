// A stand-alone spawner: a fixed number of zombies, one per interval, at random places inside a
// box round itself, each with its movement, attack, health bar and removal decided here (and,
// optionally, a random health). Its box is a scene-view marker.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/rendering.h"

namespace horde {

class Spwner : public Component, public GizmoDrawer {
    HORDE_COMPONENT(Spwner)
public:
    // The spawner's own choices; Random draws 0 or 1 for each zombie.
    enum class Movment { Walk = 0, Run = 1, Random = 2 };
    enum class HealthBar { Hidden = 0, Unhidden = 1, Random = 2 };
    enum class DestroyED { Enable = 0, Disable = 1, Random = 2 };
    enum class AttackActivation { Enable = 0, Disable = 1, Random = 2 };

    // Fields in their declared order, the run-time ones private.
    Vector3 Size;                         // m, the box's extent, centred on the spawner, along the world axes
    std::vector<Ref<GameObject>> Zombie;  // templates carrying a Zombie_CS
private:
    Movment M = Movment::Walk;  // unused
public:
    Movment ZombieMovementState = Movment::Walk;
    HealthBar ZombieHealthBarState = HealthBar::Hidden;
    DestroyED ZombieDestroyState = DestroyED::Enable;
    AttackActivation ZombieAttackActivationState = AttackActivation::Enable;

private:
    int NumberOfZombieSpawn = 0;

public:
    int NumberOfZombies = 1;  // zombies in all
private:
    float SpawnTime = 0;  // s until the next spawn
public:
    float Timer = 1;            // s between spawns
    bool RandomHealth = false;  // each zombie's health drawn from 5..100

    int spawnedSoFar() const { return NumberOfZombieSpawn; }

    void Start() override;
    void Update() override;
    void OnDrawGizmos() override;
    void dumpExtra(Value& out) const override;

private:
    void Spawn();
    /// False, after one logged error and with the spawner switched off, when it cannot spawn.
    bool setupUsable();
};

}  // namespace horde
