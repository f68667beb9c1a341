// The play scene's pause menu. Leaving for the menu shows an interstitial unless the player has
// just seen one because they died.
#pragma once

#include "platform/engine.h"

namespace horde {

class GamePauseHandler : public Component {
    HORDE_COMPONENT(GamePauseHandler)
public:
    Ref<GameObject> PausePanel;
    Ref<GameObject> PauseButton;
    bool GamePaused = false;
    /// Raised by the wave manager's game over; never cleared.
    bool PlayerHaveJustDied = false;

    void ShowPauseMenu();
    void ResumeGame();
    void LoadMenu();
};

}  // namespace horde
