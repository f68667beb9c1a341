// The wave-survival mode: a "Get Ready" pause and a countdown, then ever larger waves of
// zombies copied from templates at random spawn points; kill counting, game over, restart.
#pragma once

#include <string>
#include <vector>

#include "game/flow/GamePauseHandler.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/kit.h"
#include "platform/ui.h"

namespace horde {

/// Zombies one wave spawns at most, whatever the scene or a long game asks for.
inline constexpr int kMaxZombiesPerWave = 1000;

class ZombieWaveManager : public Component {
    HORDE_COMPONENT(ZombieWaveManager)
public:
    // Fields in their declared order, the run-time ones private.
    std::vector<Ref<GameObject>> zombieSpawnPoints;
    std::vector<Ref<GameObject>> normalZombies;
    std::vector<Ref<GameObject>> runningZombies;
    int currentWave = 1;
    int currentZombiesToSpawn = 5;
    float timeBetweenWaves = 15;

private:
    std::vector<Ref<GameObject>> zombies;  // the live copies of the current wave
public:
    Ref<Text> waveText;
    AudioClip waveStartSound;
    Ref<Text> CpuntDownText;
    AudioClip CountDownSound;
    float runningZombieChance = 0.1f;
    Ref<Text> ZombiesKilledText;
    bool Gamestarted = false;
    Ref<GameObject> GameOverUI;
    Ref<Text> TotalZombiesKilled;
    Ref<Text> TotalWavesSurvived;
    Ref<AudioSource> CountDownAudio;
    Ref<AudioSource> WaveStartedAudio;
    Ref<AudioSource> WaveEndedAudio;
    int accumulatedZombiesKilled = 0;

private:
    Ref<GamePauseHandler> _gamePauseHandler;

public:
    Ref<QorCharacterController> player;

    /// Called by a zombie once, as it dies: it leaves the wave and the kill is counted.
    void ZombieKilled(GameObject* zombie);
    void Gameover();
    void Restart();
    void MainMenu();
    void FirstPlayCountDown();
    void CountDown();

    /// The live zombies of the current wave.
    const std::vector<Ref<GameObject>>& waveZombies() const { return zombies; }
    /// The scene's pause handler, found when the game starts.
    const Ref<GamePauseHandler>& gamePauseHandler() const { return _gamePauseHandler; }

    void Start() override;
    void Update() override;

private:
    Routine FirstPlayCountDownCoroutine();
    Routine UpdateCountdownText(float duration);
    Routine CountDownCoroutine();
    Routine SpawnWave();
    Routine GameoverCoroutine();
    Routine RestartCoroutine();
    Routine MainMenuCoroutine();

    /// Copies one zombie into the wave; else names the setting that could not give one.
    const char* spawnOne();
    void showCountdownLine(bool shown);
};

}  // namespace horde
