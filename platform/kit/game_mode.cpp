/*
 * Turns the two level messages into scene events and keeps a count of each.
 */
#include "platform/kit/game_mode.h"

namespace horde {

HORDE_REGISTER(LightGunShooterGameManagement, Component) {
    t.note(
        "Receives \"ToggleLevel\" and \"CheckLevel\" from level triggers below it and runs OnToggleLevel / "
        "OnCheckLevel.");
    t.field("OnToggleLevel", &LightGunShooterGameManagement::OnToggleLevel);
    t.field("OnCheckLevel", &LightGunShooterGameManagement::OnCheckLevel);
    t.field("LevelsToggled", &LightGunShooterGameManagement::LevelsToggled);
    t.field("LevelChecks", &LightGunShooterGameManagement::LevelChecks);
    t.method("ToggleLevel", &LightGunShooterGameManagement::ToggleLevel);
    t.method("CheckLevel", &LightGunShooterGameManagement::CheckLevel);
}

void LightGunShooterGameManagement::ToggleLevel() {
    // Counted before the event runs, so a listener that reads LevelsToggled finds the current
    // entry included: 1 on the first.
    LevelsToggled += 1;
    OnToggleLevel.Invoke();
}

void LightGunShooterGameManagement::CheckLevel() {
    // Same order as in ToggleLevel: listeners see this step already counted.
    LevelChecks += 1;
    OnCheckLevel.Invoke();
}

}  // namespace horde
