/*
 * Resolves a scene name to its index in the scene table and hands that index to the menu's
 * StartGameIn, which does the actual loading.
 */
#include "game/flow/ModeLauncher.h"

#include "game/flow/MainMenuScript.h"

namespace horde {

HORDE_REGISTER(ModeLauncher, Component) {
    t.field("SceneName", &ModeLauncher::SceneName);
    t.field("Menu", &ModeLauncher::Menu);
    t.method("StartMode", &ModeLauncher::StartMode);
}

void ModeLauncher::StartMode() {
    const int index = World::current().sceneIndexByName(SceneName);
    MainMenuScript* menu = Menu ? Menu.get() : World::current().FindObjectOfType<MainMenuScript>();
    // A negative index means the name was not found; when both lookups fail, the message reports
    // the name.
    if (index < 0 || !menu) {
        Log::Error("ModeLauncher on " + gameObject()->path() + ": " +
                   (index < 0 ? "no scene named '" + SceneName + "' in the scene table"
                              : std::string("no MainMenuScript to start it")));
        return;
    }
    menu->StartGameIn(index);
}

}  // namespace horde
