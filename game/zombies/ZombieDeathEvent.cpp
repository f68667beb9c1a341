/*
 * Watches the Zombie_CS on the same object each frame and raises OnDeath once, when isDead is
 * first seen set.
 */
#include "game/zombies/ZombieDeathEvent.h"

#include "game/zombies/Zombie_CS.h"

namespace horde {

HORDE_REGISTER(ZombieDeathEvent, Component) { t.field("OnDeath", &ZombieDeathEvent::OnDeath); }

void ZombieDeathEvent::Start() {
    zombie_ = GetComponent<Zombie_CS>();
    if (!zombie_) {
        Log::Error("ZombieDeathEvent on " + gameObject()->path() + ": the object has no Zombie_CS; switched off");
        setEnabled(false);
    }
}

void ZombieDeathEvent::Update() {
    if (reported_) return;
    const Zombie_CS* zombie = zombie_.get();
    if (!zombie || !zombie->isDead) return;
    // Set before the listeners run, so nothing they do can make the death be reported twice.
    reported_ = true;
    OnDeath.Invoke(gameObject());
}

}  // namespace horde
