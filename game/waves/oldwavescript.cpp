/*
 * Runs endless waves through one coroutine that starts itself anew. SpawnWave plays the start
 * sound, waits a second, makes all the zombies at once and then checks the list zombies every
 * frame until it is empty. Both ZombieKilled and that check shorten the list. After the pause the
 * wave number and size grow and the next SpawnWave takes over.
 */
#include "game/waves/oldwavescript.h"

#include <algorithm>

#include "game/waves/SpawnSetup.h"
#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(oldwavescript, Component) {
    t.field("zombieSpawnPoints", &oldwavescript::zombieSpawnPoints);
    t.field("zombiePrefabs", &oldwavescript::zombiePrefabs);
    t.field("currentWave", &oldwavescript::currentWave);
    t.field("zombiesToSpawn", &oldwavescript::zombiesToSpawn);
    t.field("timeBetweenWaves", &oldwavescript::timeBetweenWaves);
    t.field("waveText", &oldwavescript::waveText);
    t.field("spawnEffect", &oldwavescript::spawnEffect);
    t.field("waveStartSound", &oldwavescript::waveStartSound);
    t.method("ZombieKilled", &oldwavescript::ZombieKilled);
}

void oldwavescript::Start() {
    zombies.clear();
    setTextIfAny(waveText, "Wave " + std::to_string(currentWave));
    StartCoroutine(SpawnWave());
}

void oldwavescript::playSpawnEffect(Vector3 at) {
    if (!spawnEffect) return;
    GameObject* effect = Instantiate(*spawnEffect, at, Quaternion::identity());
    float lasts = 0;
    if (auto* particles = effect->GetComponentInChildren<ParticleSystem>()) {
        particles->Play();
        // A particle born at the very end still lives out its lifetime: 2 s of emission and 0.5 s
        // of life keep the copy for 2.5 s. Without a ParticleSystem the delay stays 0.
        lasts = particles->duration + particles->startLifetime;
    }
    // Played out, the copy goes: a long game would otherwise pile up thousands of them.
    Destroy(effect, lasts);
}

Routine oldwavescript::SpawnWave() {
    // The clip is played where the main camera stands; with no main camera the wave starts
    // silently.
    if (Camera* camera = Camera::main()) AudioSource::PlayClipAtPoint(waveStartSound, camera->transform().position());
    co_await WaitForSeconds(1);
    // Lists that cannot serve now never will: the mode stops after one error.
    if (zombiesToSpawn > 0 &&
        reportUnusableLists(*this, {{"zombieSpawnPoints", zombieSpawnPoints}, {"zombiePrefabs", zombiePrefabs}}))
        co_return;
    for (int i = 0; i < zombiesToSpawn; ++i) {
        // One spawn point per zombie: its effect marks the place where it appears.
        const int point = Random::Range(0, static_cast<int>(zombieSpawnPoints.size()));
        const Vector3 at = zombieSpawnPoints[static_cast<size_t>(point)]->transform().position();
        playSpawnEffect(at);
        const int prefab = Random::Range(0, static_cast<int>(zombiePrefabs.size()));
        zombies.emplace_back(Instantiate(*zombiePrefabs[static_cast<size_t>(prefab)], at, Quaternion::identity()));
    }
    for (;;) {
        // A zombie removed from the scene leaves an empty reference behind; dropping these lets
        // the wave end without a ZombieKilled call.
        std::erase_if(zombies, [](const Ref<GameObject>& z) { return !z; });
        if (zombies.empty()) break;
        co_await NextFrame{};
    }
    co_await WaitForSeconds(timeBetweenWaves);
    currentWave += 1;
    // Uses the number just raised, so 5 zombies become 9 in wave 2 (5 + 4) and 15 in wave 3 (9 +
    // 6).
    zombiesToSpawn += 2 * currentWave;
    setTextIfAny(waveText, "Wave " + std::to_string(currentWave));
    StartCoroutine(SpawnWave());
}

void oldwavescript::ZombieKilled(GameObject* zombie) {
    // The test for a null zombie keeps such a call from matching an empty reference that the wait
    // loop has yet to drop.
    auto it =
        std::find_if(zombies.begin(), zombies.end(), [&](const Ref<GameObject>& z) { return zombie && z == zombie; });
    if (it != zombies.end()) zombies.erase(it);
}

void oldwavescript::dumpExtra(Value& out) const {
    Value live = Value::array();
    for (const Ref<GameObject>& z : zombies) live.push(z ? Value(z->path()) : Value());
    out.set("zombies", std::move(live));
}

}  // namespace horde
