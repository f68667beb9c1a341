/*
 * Drives the survival mode as a chain of coroutines. Start launches the first countdown, which
 * launches SpawnWave; that spawns a whole wave, waits until the list zombies is empty, runs the
 * pause between waves, raises the numbers and starts itself again. ZombieKilled takes zombies off
 * the list, so a wave ends only when its zombies have been reported dead. Gamestarted tells Update
 * when the kill line may be worked out from the list. Gameover freezes game time, and Restart and
 * MainMenu set it running again before they load a scene.
 */
#include "game/waves/ZombieWaveManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads.h"

namespace horde {

HORDE_REGISTER(ZombieWaveManager, Component) {
    t.field("zombieSpawnPoints", &ZombieWaveManager::zombieSpawnPoints);
    t.field("normalZombies", &ZombieWaveManager::normalZombies);
    t.field("runningZombies", &ZombieWaveManager::runningZombies);
    t.field("currentWave", &ZombieWaveManager::currentWave);
    t.field("currentZombiesToSpawn", &ZombieWaveManager::currentZombiesToSpawn);
    t.field("timeBetweenWaves", &ZombieWaveManager::timeBetweenWaves);
    // The live copies by id ("#42"): they share their template's name.
    t.state("zombies", [](const ZombieWaveManager& m) {
        Value live = Value::array();
        for (const Ref<GameObject>& z : m.waveZombies())
            live.push(z ? Value("#" + std::to_string(z->instanceId())) : Value());
        return live;
    });
    t.field("waveText", &ZombieWaveManager::waveText);
    t.field("waveStartSound", &ZombieWaveManager::waveStartSound);
    t.field("CpuntDownText", &ZombieWaveManager::CpuntDownText);
    t.field("CountDownSound", &ZombieWaveManager::CountDownSound);
    t.field("runningZombieChance", &ZombieWaveManager::runningZombieChance);
    t.field("ZombiesKilledText", &ZombieWaveManager::ZombiesKilledText);
    t.field("Gamestarted", &ZombieWaveManager::Gamestarted);
    t.field("GameOverUI", &ZombieWaveManager::GameOverUI);
    t.field("TotalZombiesKilled", &ZombieWaveManager::TotalZombiesKilled);
    t.field("TotalWavesSurvived", &ZombieWaveManager::TotalWavesSurvived);
    t.field("CountDownAudio", &ZombieWaveManager::CountDownAudio);
    t.field("WaveStartedAudio", &ZombieWaveManager::WaveStartedAudio);
    t.field("WaveEndedAudio", &ZombieWaveManager::WaveEndedAudio);
    t.field("accumulatedZombiesKilled", &ZombieWaveManager::accumulatedZombiesKilled);
    t.state("_gamePauseHandler", [](const ZombieWaveManager& m) { return m.gamePauseHandler(); });
    t.field("player", &ZombieWaveManager::player);
    t.method("ZombieKilled", &ZombieWaveManager::ZombieKilled);
    t.method("Gameover", &ZombieWaveManager::Gameover);
    t.method("Restart", &ZombieWaveManager::Restart);
    t.method("MainMenu", &ZombieWaveManager::MainMenu);
    t.method("FirstPlayCountDown", &ZombieWaveManager::FirstPlayCountDown);
    t.method("CountDown", &ZombieWaveManager::CountDown);
}

namespace {

void setText(const Ref<Text>& text, std::string value) {
    if (Text* t = text.get()) t->setText(std::move(value));
}

void play(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Play();
}

/// A whole number of seconds, however large the scene's durations.
std::string wholeNumber(double n) {
    // snprintf writes at most 31 characters and the terminator, so a longer number is cut instead
    // of overrunning the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", n);
    return buf;
}

}  // namespace

void ZombieWaveManager::Start() {
    World& world = World::current();
    _gamePauseHandler = world.FindObjectOfType<GamePauseHandler>();
    // The lookup replaces whatever the scene had set in player.
    player = world.FindObjectOfType<QorCharacterController>();
    setText(CpuntDownText, "Get Ready");
    StartCoroutine(FirstPlayCountDownCoroutine());
    // Clearing after the coroutine has been started loses nothing: it waits out the whole
    // countdown before the first zombie is made.
    zombies.clear();
    setText(waveText, "Wave " + std::to_string(currentWave));
    setText(ZombiesKilledText, "Zombies Killed: 0");
}

void ZombieWaveManager::Update() {
    // Between waves the list is empty, which would read as a full count of kills over the line
    // that CountDownCoroutine has reset to 0.
    if (!Gamestarted) return;
    // Kills are the zombies asked for less those still listed: 5 asked for and 3 alive reads 2/5.
    // This holds only because SpawnWave lowers currentZombiesToSpawn by the zombies that never
    // came.
    int killed = Mathf::SaturatingAdd(currentZombiesToSpawn, -static_cast<int>(zombies.size()));
    setText(ZombiesKilledText,
            "Zombies Killed: " + std::to_string(killed) + "/" + std::to_string(currentZombiesToSpawn));
}

void ZombieWaveManager::showCountdownLine(bool shown) {
    if (Text* t = CpuntDownText.get()) t->gameObject()->SetActive(shown);
}

void ZombieWaveManager::FirstPlayCountDown() { StartCoroutine(FirstPlayCountDownCoroutine()); }

void ZombieWaveManager::CountDown() { StartCoroutine(CountDownCoroutine()); }

// With these numbers the first wave starts after 20 s: 3 s of "Get Ready", 16 s of countdown and 1
// s more.
Routine ZombieWaveManager::FirstPlayCountDownCoroutine() {
    setText(CpuntDownText, "Get Ready");
    co_await WaitForSeconds(3);
    co_await StartCoroutine(UpdateCountdownText(15));
    // "Go" is written while the line is hidden: the countdown's end has just hidden it.
    setText(CpuntDownText, "Go");
    co_await WaitForSeconds(1);
    showCountdownLine(false);
    StartCoroutine(SpawnWave());
}

Routine ZombieWaveManager::UpdateCountdownText(float duration) {
    play(CountDownAudio);
    showCountdownLine(true);
    // Zero is shown as well, so 15 gives 16 lines and lasts 16 s, and 0 gives one line. A negative
    // duration shows none, and the line is hidden again at once. Counting in double keeps a huge
    // duration from overflowing an int.
    for (double n = std::floor(duration); n >= 0; n -= 1) {
        setText(CpuntDownText, "Next Wave in " + wholeNumber(n));
        co_await WaitForSeconds(1);
    }
    showCountdownLine(false);
}

Routine ZombieWaveManager::CountDownCoroutine() {
    // Lowered before the text is reset; otherwise Update would write the old wave's count over it
    // in the next frame.
    Gamestarted = false;
    setText(ZombiesKilledText, "Zombies Killed: 0");
    co_await StartCoroutine(UpdateCountdownText(timeBetweenWaves));
    showCountdownLine(false);
}

// Returns null on success, or else a string literal naming the setting, which stays valid for as
// long as the caller keeps it.
const char* ZombieWaveManager::spawnOne() {
    // The three draws are made in this order for every zombie.
    bool running = Random::value() < runningZombieChance;
    auto draw = [](const std::vector<Ref<GameObject>>& pool) -> GameObject* {
        // The draw is made even for an empty pool, so the number of draws does not depend on the
        // pool's content; the index is then left unused.
        int index = Random::Range(0, static_cast<int>(pool.size()));
        return pool.empty() ? nullptr : pool[index].get();
    };
    GameObject* source = draw(running ? runningZombies : normalZombies);
    int pointIndex = Random::Range(0, static_cast<int>(zombieSpawnPoints.size()));
    GameObject* point = zombieSpawnPoints.empty() ? nullptr : zombieSpawnPoints[pointIndex].get();
    // A pool that cannot give a zombie lends the other one's, so the wave keeps its size.
    if (!source) source = draw(running ? normalZombies : runningZombies);
    // Checked first, so when both are lacking the spawn points are the ones reported.
    if (!point) return "zombieSpawnPoints";
    if (!source) return "normalZombies and runningZombies";
    GameObject* copy = Instantiate(*source, point->transform().position(), Quaternion::identity());
    zombies.emplace_back(copy);
    return nullptr;
}

Routine ZombieWaveManager::SpawnWave() {
    // The player's right-hand weapon gains 100 bullets at the start of each wave, the first
    // included; without a player or a weapon this is skipped.
    if (QorCharacterController* p = player.get())
        if (Weapon* weapon = p->WeaponInUseRightHand.get())
            weapon->TotalBullets = Mathf::SaturatingAdd(weapon->TotalBullets, 100);
    zombies.clear();
    play(WaveStartedAudio);
    co_await WaitForSeconds(1);
    // A scene (or a long game) may ask for more zombies than one wave can hold: the wave is
    // what it holds.
    if (currentZombiesToSpawn > kMaxZombiesPerWave) {
        Log::Error("ZombieWaveManager: " + std::to_string(currentZombiesToSpawn) + " zombies asked for in wave " +
                   std::to_string(currentWave) + "; a wave holds at most " + std::to_string(kMaxZombiesPerWave));
        // Stored in the field, not in a local, because the loop, the kill line and the next wave's
        // size all read it: 1200 asked for becomes 1000 everywhere.
        currentZombiesToSpawn = kMaxZombiesPerWave;
    }
    int missing = 0;
    const char* lacking = nullptr;
    // There is no wait inside the loop, so the whole wave appears in one go and Update does not
    // see it half spawned.
    for (int i = 0; i < currentZombiesToSpawn; ++i) {
        if (const char* why = spawnOne()) {
            // Only the last reason is kept, so the single error below names one setting however
            // many zombies failed.
            lacking = why;
            ++missing;
        } else {
            Gamestarted = true;
        }
    }
    if (missing > 0) {
        // The wave is what could be spawned: zombies that never came are not counted as kills.
        Log::Error("ZombieWaveManager: could not spawn " + std::to_string(missing) + " of " +
                   std::to_string(currentZombiesToSpawn) + " zombies: " + lacking + " gave none");
        // With 5 asked for and 2 missing the wave counts as 3 and its line starts at 0/3. The next
        // wave grows from the lowered number.
        currentZombiesToSpawn -= missing;
    }
    while (!zombies.empty()) co_await NextFrame{};
    // From 0.1 the chance reaches its limit of 0.7 after six cleared waves; a scene value above
    // that is brought down to it here.
    runningZombieChance = Mathf::Clamp(runningZombieChance + 0.1f, 0.0f, 0.7f);
    // Runs beside the wait below. With 15 s between waves the countdown takes 16 s, and the next
    // SpawnWave begins after 15 s but holds its zombies back for 1 s, so the two end together.
    StartCoroutine(CountDownCoroutine());
    co_await WaitForSeconds(timeBetweenWaves);
    currentWave = Mathf::SaturatingAdd(currentWave, 1);
    // Uses the wave number just raised, and the division drops the fraction: waves 2 to 5 add 0,
    // 1, 1 and 2, so 5 zombies become 5, 6, 7 and 9. The product is taken in 64 bits because
    // doubling a large wave number could overflow an int.
    currentZombiesToSpawn =
        Mathf::SaturatingAdd(currentZombiesToSpawn, static_cast<int>(2 * static_cast<int64_t>(currentWave) / 5));
    setText(waveText, "Wave " + std::to_string(currentWave));
    StartCoroutine(SpawnWave());
}

// A null zombie matches nothing, not even an empty reference in the list. The total rises for
// every call, whether or not the zombie was found.
void ZombieWaveManager::ZombieKilled(GameObject* zombie) {
    auto it =
        std::find_if(zombies.begin(), zombies.end(), [&](const Ref<GameObject>& z) { return zombie && z == zombie; });
    if (it != zombies.end()) zombies.erase(it);
    accumulatedZombiesKilled = Mathf::SaturatingAdd(accumulatedZombiesKilled, 1);
    Log::Info(std::to_string(accumulatedZombiesKilled), this);
}

void ZombieWaveManager::Gameover() {
    StartCoroutine(GameoverCoroutine());
    if (GamePauseHandler* pause = _gamePauseHandler.get()) pause->PlayerHaveJustDied = true;
}

Routine ZombieWaveManager::GameoverCoroutine() {
    // This also halts the game-time waits of the wave coroutines, so no countdown moves on behind
    // the game-over panel.
    Time::setTimeScale(0);
    // Real time: nothing in the scene raises the time scale again, so a game-time wait would
    // leave the player facing a frozen screen.
    co_await WaitForSecondsRealtime(2);
    if (GameObject* panel = GameOverUI.get()) panel->SetActive(true);
    setText(TotalZombiesKilled, "Total Zombies Killed: " + std::to_string(accumulatedZombiesKilled));
    setText(TotalWavesSurvived, "Total Waves Survided: " + std::to_string(currentWave));
    play(WaveEndedAudio);
    Advertisements::Instance()->ShowInterstitial();
    Log::Info("Calling ads on Player Death");
}

void ZombieWaveManager::Restart() { StartCoroutine(RestartCoroutine()); }

void ZombieWaveManager::MainMenu() { StartCoroutine(MainMenuCoroutine()); }

Routine ZombieWaveManager::RestartCoroutine() {
    // Gameover leaves the time scale at 0 and loading a scene is not relied on to reset it; the
    // new scene's timed waits would otherwise stand still.
    Time::setTimeScale(1);
    SceneManager::LoadScene(2);
    co_return;
}

Routine ZombieWaveManager::MainMenuCoroutine() {
    // Needed for the same reason as in RestartCoroutine.
    Time::setTimeScale(1);
    SceneManager::LoadScene(1);
    co_return;
}

}  // namespace horde
