// The skirmish's own flow: counts the soldiers still standing ("Soldiers left: N"), and ends
// the game when the yard is cleared or the player dies (Gameover, bound by the scene to the
// kit health's death event): time stops and, 2 s of real time later, the end panel shows its
// title with Restart (this scene again) and Main Menu.
#pragma once

#include "platform/engine.h"

namespace horde {

class GamePauseHandler;
class Text;

class SkirmishManager : public Component {
    HORDE_COMPONENT(SkirmishManager)
public:
    Ref<Text> soldiersLeftText;  // "Soldiers left: N"
    Ref<GameObject> endPanel;    // hidden until the game ends
    Ref<Text> endTitle;          // "You died" or "Yard cleared"

    /// The player has died.
    void Gameover();
    /// Plays this scene again.
    void Restart();
    /// Back to the main menu.
    void MainMenu();

    void Start() override;
    void Update() override;

private:
    void End(const std::string& title);
    Routine ShowEndPanel(std::string title);
    Ref<GamePauseHandler> pauseHandler_;
    int soldiersLeft_ = -1;
    bool over_ = false;
};

}  // namespace horde
