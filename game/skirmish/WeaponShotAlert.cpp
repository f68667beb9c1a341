/*
 * Detects shots by comparing the weapon's round count with the one remembered from the previous
 * frame. A drop of several rounds within one frame gives a single alert.
 */
#include "game/skirmish/WeaponShotAlert.h"

#include "platform/kit.h"

namespace horde {

HORDE_REGISTER(WeaponShotAlert, Component) {
    t.note("Sends RootAlertNearby to the GameController each time the kit weapon beside it fires.");
}

void WeaponShotAlert::Start() {
    weapon_ = GetComponent<Weapon>();
    gameController_ = World::current().FindWithTag("GameController");
    if (Weapon* w = weapon_.get()) lastRounds_ = w->BulletsAmounts;
}

void WeaponShotAlert::LateUpdate() {
    Weapon* w = weapon_.get();
    if (!w) return;
    // A reload raises the count; only a drop is a shot.
    bool fired = w->BulletsAmounts < lastRounds_;
    // Stored before the early return so that a reload moves the baseline too: 5 to 30 is no shot,
    // 30 to 29 is one.
    lastRounds_ = w->BulletsAmounts;
    if (!fired) return;
    if (GameObject* gc = gameController_.get())
        gc->SendMessage("RootAlertNearby", w->muzzlePosition(), SendMessageOptions::DontRequireReceiver);
}

}  // namespace horde
