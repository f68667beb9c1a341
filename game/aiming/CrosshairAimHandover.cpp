/*
 * Saves AimAtCrosshair before clearing it; a second take before giveBack is ignored, so the saved
 * value is not overwritten by that false.
 */
#include "game/aiming/CrosshairAimHandover.h"

namespace horde {

void CrosshairAimHandover::take(QorCharacterController* character) {
    if (!character || character_) return;
    character_ = character;
    aimedAtCrosshair_ = character->AimAtCrosshair;
    character->AimAtCrosshair = false;
}

void CrosshairAimHandover::giveBack() {
    if (QorCharacterController* c = character_.get()) c->AimAtCrosshair = aimedAtCrosshair_;
    character_ = nullptr;
}

}  // namespace horde
