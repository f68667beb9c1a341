// A button's way into another game mode: the menu's start road (loading panel, interstitial,
// 3 s, background load) into the scene of the table named `SceneName`.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class MainMenuScript;

class ModeLauncher : public Component {
    HORDE_COMPONENT(ModeLauncher)
public:
    std::string SceneName;     // a name of the scene table
    Ref<MainMenuScript> Menu;  // the scene's MainMenuScript when unset

    /// Starts the mode; a name the table lacks, or no menu, is one logged error and nothing else.
    void StartMode();
};

}  // namespace horde
