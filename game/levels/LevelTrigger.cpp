/*
 * Filters trigger contacts by the "Player" tag and passes them up the hierarchy as messages, one
 * for entering and another for each step of staying.
 */
#include "game/levels/LevelTrigger.h"

#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(LevelTrigger, Component) {}

namespace {
bool isPlayer(const Collider& other) { return other.gameObject()->CompareTag("Player"); }
}  // namespace

void LevelTrigger::OnTriggerEnter(Collider& other) {
    if (isPlayer(other)) gameObject()->SendMessageUpwards("ToggleLevel");
}

void LevelTrigger::OnTriggerStay(Collider& other) {
    if (isPlayer(other)) gameObject()->SendMessageUpwards("CheckLevel");
}

}  // namespace horde
