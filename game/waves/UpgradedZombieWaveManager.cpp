/*
 * Runs one wave as a coroutine. Start writes the texts and launches SpawnWave, which checks the
 * setup, lets DecideZombieType pick a template and makes one copy a second. The list zombies and
 * the counter spawned_ are shared: SpawnWave adds to both, ZombieKilled takes from the list alone,
 * and the wave's kill line is the difference between them.
 */
#include "game/waves/UpgradedZombieWaveManager.h"

#include <algorithm>

#include "game/waves/SpawnSetup.h"

namespace horde {

HORDE_REGISTER(UpgradedZombieWaveManager, Component) {
    t.field("zombieSpawnPoints", &UpgradedZombieWaveManager::zombieSpawnPoints);
    t.field("normalZombies", &UpgradedZombieWaveManager::normalZombies);
    t.field("runningZombies", &UpgradedZombieWaveManager::runningZombies);
    t.field("bossZombie", &UpgradedZombieWaveManager::bossZombie);
    t.field("runningZombieChance", &UpgradedZombieWaveManager::runningZombieChance);
    t.field("baseZombiesPerWave", &UpgradedZombieWaveManager::baseZombiesPerWave);
    t.field("currentWave", &UpgradedZombieWaveManager::currentWave);
    t.field("timeBetweenWaves", &UpgradedZombieWaveManager::timeBetweenWaves);
    t.field("waveText", &UpgradedZombieWaveManager::waveText);
    t.field("ZombiesKilledText", &UpgradedZombieWaveManager::ZombiesKilledText);
    t.field("TotalZombiesKilled", &UpgradedZombieWaveManager::TotalZombiesKilled);
    t.field("TotalWavesSurvived", &UpgradedZombieWaveManager::TotalWavesSurvived);
    t.field("waveStartSound", &UpgradedZombieWaveManager::waveStartSound);
    t.field("bossSpawnSound", &UpgradedZombieWaveManager::bossSpawnSound);
    t.field("audioSource", &UpgradedZombieWaveManager::audioSource);
    t.method("ZombieKilled", &UpgradedZombieWaveManager::ZombieKilled);
}

namespace {
// Waves 5 and 10 pass, wave 7 leaves 2 and does not; wave 0 passes too.
bool bossWave(int wave) { return wave % 5 == 0; }
}  // namespace

void UpgradedZombieWaveManager::Start() {
    setTextIfAny(waveText, "Wave " + std::to_string(currentWave));
    setTextIfAny(ZombiesKilledText, "Zombies Killed: 0");
    StartCoroutine(SpawnWave());
}

// SpawnWave calls this right before each copy, with no wait in between, because the draws that
// follow index the lists directly.
bool UpgradedZombieWaveManager::setupUsable() const {
    if (reportUnusableLists(*this, {{"zombieSpawnPoints", zombieSpawnPoints},
                                    {"normalZombies", normalZombies},
                                    {"runningZombies", runningZombies}}))
        return false;
    // The boss is required on every boss wave, even though the draw may never pick it, so that
    // DecideZombieType cannot return an unset bossZombie.
    if (bossWave(currentWave) && !bossZombie) {
        reportSpawnProblem(
            *this, "cannot spawn: wave " + std::to_string(currentWave) + " may hold a boss and bossZombie is not set");
        return false;
    }
    return true;
}

Routine UpgradedZombieWaveManager::SpawnWave() {
    // Read once, so later changes to the wave's settings do not alter this loop. The defaults give
    // 5 + 2 × 1 = 7 zombies, spread over 7 seconds.
    const int n = waveSize();
    // A wave that cannot be spawned as set up spawns nothing rather than part of itself; lists
    // emptied while it spawns (a script may set them) end it there.
    if (n >= 1) {
        for (int i = 0; i < n && setupUsable(); ++i) {
            // The spawn point is drawn before the zombie's type.
            const int point = Random::Range(0, static_cast<int>(zombieSpawnPoints.size()));
            GameObject* source = DecideZombieType();
            const Transform& at = zombieSpawnPoints[static_cast<size_t>(point)]->transform();
            zombies.emplace_back(Instantiate(*source, at.position(), at.rotation()));
            // Raised together with the list: a copy that has joined only one of the two would read
            // as a kill or hide one.
            spawned_ += 1;
            co_await WaitForSeconds(1);
        }
    }
    if (AudioSource* s = audioSource.get()) s->PlayOneShot(waveStartSound);
}

// A boss uses up one random draw, another zombie three. On wave 5 with a running chance of 0.1,
// about 5% are bosses, 9.5% run (0.95 × 0.1) and the rest walk.
GameObject* UpgradedZombieWaveManager::DecideZombieType() {
    // r1 is drawn for every zombie, whatever the wave.
    if (Random::value() < 0.05f && bossWave(currentWave)) return bossZombie.get();
    const bool running = Random::value() < runningZombieChance;
    const std::vector<Ref<GameObject>>& pool = running ? runningZombies : normalZombies;
    return pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))].get();
}

// The total counts reports while the wave's line counts removals. A null zombie, or one not in the
// list, raises the total and leaves the wave's line as it was.
void UpgradedZombieWaveManager::ZombieKilled(GameObject* zombie) {
    auto it =
        std::find_if(zombies.begin(), zombies.end(), [&](const Ref<GameObject>& z) { return zombie && z == zombie; });
    if (it != zombies.end()) zombies.erase(it);
    totalZombiesKilledCounter += 1;
    UpdateZombieKillUI();
}

void UpgradedZombieWaveManager::UpdateZombieKillUI() {
    // Zombies not spawned yet are not kills: with 7 to come, one kill after two spawns reads 1/7.
    const int killed = spawned_ - static_cast<int>(zombies.size());
    setTextIfAny(ZombiesKilledText, "Zombies Killed: " + std::to_string(killed) + "/" + std::to_string(waveSize()));
    setTextIfAny(TotalZombiesKilled, "Total Zombies Killed: " + std::to_string(totalZombiesKilledCounter));
}

void UpgradedZombieWaveManager::dumpExtra(Value& out) const {
    Value live = Value::array();
    // An empty reference still gets an entry, so the dumped list is as long as zombies.
    for (const Ref<GameObject>& z : zombies) live.push(z ? Value(z->path()) : Value());
    out.set("zombies", std::move(live));
    out.set("totalZombiesKilledCounter", Value(totalZombiesKilledCounter));
    out.set("spawned", Value(spawned_));
}

}  // namespace horde
