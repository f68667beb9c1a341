#include "platform/application.h"

namespace horde {

HORDE_REGISTER(ApplicationQuit, Component) { t.method("Quit", &ApplicationQuit::Quit); }

void ApplicationQuit::Quit() { Application::Quit(); }

void Application::Quit() {
    World& world = World::current();
    if (world.quitRequested()) return;
    world.log(LogLevel::Info, "Quit requested");
    world.requestQuit();
}

}  // namespace horde
