#include "game/waves/Spwner.h"

#include <algorithm>

#include "game/waves/SpawnSetup.h"
#include "game/zombies/Zombie_CS.h"

HORDE_ENUM(horde::Spwner::Movment, "Walk", "Run", "Random");
HORDE_ENUM(horde::Spwner::HealthBar, "Hidden", "Unhidden", "Random");
HORDE_ENUM(horde::Spwner::DestroyED, "Enable", "Disable", "Random");
HORDE_ENUM(horde::Spwner::AttackActivation, "Enable", "Disable", "Random");

namespace horde {

HORDE_REGISTER(Spwner, Component) {
    t.field("Size", &Spwner::Size);
    t.field("Zombie", &Spwner::Zombie);
    t.field("ZombieMovementState", &Spwner::ZombieMovementState);
    t.field("ZombieHealthBarState", &Spwner::ZombieHealthBarState);
    t.field("ZombieDestroyState", &Spwner::ZombieDestroyState);
    t.field("ZombieAttackActivationState", &Spwner::ZombieAttackActivationState);
    t.field("NumberOfZombies", &Spwner::NumberOfZombies);
    t.field("Timer", &Spwner::Timer);
    t.field("RandomHealth", &Spwner::RandomHealth);
}

namespace {

/// The integer a zombie keeps for a choice: the choice's own 0 or 1, or a fresh draw for Random.
template <class Choice>
int pick(Choice choice) {
    return choice == Choice::Random ? Random::Range(0, 2) : static_cast<int>(choice);
}

}  // namespace

bool Spwner::setupUsable() {
    // A spawner set up wrongly logs once and stays idle: nothing half right is spawned.
    bool bad = false;
    if (NumberOfZombies < 0) {
        reportSpawnProblem(*this,
                           "NumberOfZombies is " + std::to_string(NumberOfZombies) + ", below 0; nothing spawned");
        bad = true;
    } else if (NumberOfZombies > NumberOfZombieSpawn) {
        bad = reportUnusableLists(*this, {{"Zombie", Zombie}});
        if (!bad && std::any_of(Zombie.begin(), Zombie.end(),
                                [](const Ref<GameObject>& z) { return !z->GetComponent<Zombie_CS>(); })) {
            reportSpawnProblem(*this, "cannot spawn: an entry of Zombie has no Zombie_CS");
            bad = true;
        }
    }
    if (bad) setEnabled(false);
    return !bad;
}

void Spwner::Start() { setupUsable(); }

void Spwner::Update() {
    if (SpawnTime > 0) SpawnTime -= Time::deltaTime();
    // Checked again before each copy: a script may change the list while the spawner runs.
    if (SpawnTime <= 0 && NumberOfZombieSpawn < NumberOfZombies && setupUsable()) {
        Spawn();
        SpawnTime = Timer;
        NumberOfZombieSpawn += 1;
    }
}

void Spwner::Spawn() {
    // Drawn in this order: x, y, z of the place, the template, the heading, then the choices.
    const Vector3 half = Size * 0.5f;
    const float dx = Random::Range(-half.x, half.x);
    const float dy = Random::Range(-half.y, half.y);
    const float dz = Random::Range(-half.z, half.z);
    const Vector3 at = transform().position() + Vector3(dx, dy, dz);
    const GameObject& source = *Zombie[static_cast<size_t>(Random::Range(0, static_cast<int>(Zombie.size())))];
    const Quaternion heading = Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up());
    Zombie_CS* zombie = Instantiate(source, at, heading)->GetComponent<Zombie_CS>();
    zombie->Spawn = true;
    zombie->NumberMovment = pick(ZombieMovementState);
    zombie->NumberAttackActivation = pick(ZombieAttackActivationState);
    // The one inverted mapping: a hidden bar is 1.
    zombie->NumberHealth = ZombieHealthBarState == HealthBar::Random
                               ? Random::Range(0, 2)
                               : (ZombieHealthBarState == HealthBar::Hidden ? 1 : 0);
    zombie->NumberDestroy = pick(ZombieDestroyState);
    if (RandomHealth) zombie->Health = Random::Range(5.0f, 100.0f);
}

void Spwner::OnDrawGizmos() {
    Gizmos::color = Color(1, 0.5f, 0.3f, 0.7f);
    Gizmos::DrawWireCube(transform().position(), Size);
    Gizmos::DrawIcon(transform().position(), "SpawnerIcon.png");
}

void Spwner::dumpExtra(Value& out) const {
    out.set("M", Value(EnumNames<Movment>::names[static_cast<int>(M)]));
    out.set("NumberOfZombieSpawn", Value(NumberOfZombieSpawn));
    out.set("SpawnTime", Value(SpawnTime));
}

}  // namespace horde
