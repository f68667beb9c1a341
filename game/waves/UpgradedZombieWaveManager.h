// A one-wave mode: walking, running and (on waves that are multiples of 5) boss zombies copied
// one a second at the spawn points' own orientation, with the wave's kill line and a running
// total refreshed on every reported kill. No next wave, countdown or game over.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace horde {

class UpgradedZombieWaveManager : public Component {
    HORDE_COMPONENT(UpgradedZombieWaveManager)
public:
    // Fields in their declared order, the run-time ones private.
    std::vector<Ref<GameObject>> zombieSpawnPoints;
    std::vector<Ref<GameObject>> normalZombies;
    std::vector<Ref<GameObject>> runningZombies;
    Ref<GameObject> bossZombie;
    float runningZombieChance = 0.1f;  // chance that a zombie other than the boss runs
    int baseZombiesPerWave = 5;        // the wave holds this + 2 × currentWave
    int currentWave = 1;
    float timeBetweenWaves = 15;  // s; kept for scenes, one wave only
    Ref<Text> waveText;
    Ref<Text> ZombiesKilledText;
    Ref<Text> TotalZombiesKilled;
    Ref<Text> TotalWavesSurvived;
    AudioClip waveStartSound;
    AudioClip bossSpawnSound;
    Ref<AudioSource> audioSource;

private:
    std::vector<Ref<GameObject>> zombies;  // the live copies of the wave
    int totalZombiesKilledCounter = 0;
    int spawned_ = 0;  // copies made so far: kills are counted among these only

public:
    /// A zombie of the wave has died (bound by the scene to each zombie's death event).
    void ZombieKilled(GameObject* zombie);

    /// The wave's size: baseZombiesPerWave + 2 × currentWave.
    int waveSize() const { return baseZombiesPerWave + 2 * currentWave; }
    const std::vector<Ref<GameObject>>& waveZombies() const { return zombies; }
    int totalKills() const { return totalZombiesKilledCounter; }

    void Start() override;
    void dumpExtra(Value& out) const override;

private:
    Routine SpawnWave();
    GameObject* DecideZombieType();
    void UpdateZombieKillUI();
    bool setupUsable() const;
};

}  // namespace horde
