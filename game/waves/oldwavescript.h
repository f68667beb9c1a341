// The earlier wave script: a whole wave at once, each zombie with a spawn effect; when the wave's
// list has emptied, a pause, then a larger wave.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace horde {

class oldwavescript : public Component {
    HORDE_COMPONENT(oldwavescript)
public:
    // Fields in their declared order, the run-time ones private.
    std::vector<Ref<GameObject>> zombieSpawnPoints;
    std::vector<Ref<GameObject>> zombiePrefabs;
    int currentWave = 1;
    int zombiesToSpawn = 5;
    float timeBetweenWaves = 5;  // s after a cleared wave
private:
    std::vector<Ref<GameObject>> zombies;  // the wave's copies still in play
public:
    Ref<Text> waveText;
    Ref<GameObject> spawnEffect;  // a template holding a ParticleSystem; optional
    AudioClip waveStartSound;

    /// A zombie of the wave has died: it leaves the wave at once. Zombies removed from the scene
    /// leave it too, so a wave also ends without this report.
    void ZombieKilled(GameObject* zombie);

    const std::vector<Ref<GameObject>>& waveZombies() const { return zombies; }

    void Start() override;
    void dumpExtra(Value& out) const override;

private:
    Routine SpawnWave();
    void playSpawnEffect(Vector3 at);
};

}  // namespace horde
