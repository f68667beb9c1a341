// The kit's game mode for shooters played zone by zone: level triggers below it report the player
// entering a zone ("ToggleLevel") and staying in it ("CheckLevel", every physics step), and the
// scene binds what a zone does to its two events.
#pragma once

#include "platform/engine.h"

namespace horde {

class LightGunShooterGameManagement : public Component {
    HORDE_COMPONENT(LightGunShooterGameManagement)
public:
    /// Runs each time the player enters a level trigger below this object.
    Event OnToggleLevel;
    /// Runs every physics step the player stays in one: bind only what may run that often.
    Event OnCheckLevel;
    int LevelsToggled = 0;  // entries so far
    int LevelChecks = 0;    // physics steps spent inside so far

    /// Receiver of "ToggleLevel".
    void ToggleLevel();
    /// Receiver of "CheckLevel".
    void CheckLevel();
};

}  // namespace horde
