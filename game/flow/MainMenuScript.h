// The main menu's buttons: start a game, rate the game, see the maker's other games.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class MainMenuScript : public Component {
    HORDE_COMPONENT(MainMenuScript)
public:
    std::string RateURL = "https://store.example/store/apps/details?id=games.horde.survival";
    std::string MoreGamesURL = "https://store.example/store/apps/developer?id=Horde+Games";
    Ref<GameObject> LoadingScreenPanel;

    void RateGame();
    void MoreGames();
    /// Shows the loading panel, asks for an interstitial and loads the play scene 3 s later.
    void StartGame();
    /// The same road into the scene of the table at `buildIndex` (the modes list takes it).
    void StartGameIn(int buildIndex);

private:
    Routine StartGameCoroutine(int buildIndex);
};

}  // namespace horde
