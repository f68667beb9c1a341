/*
 * Registers the two components for scene binding and forwards their calls to the running world's
 * quit request and focus events.
 */
#include "platform/application.h"

namespace horde {

HORDE_REGISTER(ApplicationQuit, Component) { t.method("Quit", &ApplicationQuit::Quit); }

HORDE_REGISTER(ApplicationFocus, Component) {
    t.field("onFocusLost", &ApplicationFocus::onFocusLost);
    t.method("FocusLost", &ApplicationFocus::FocusLost);
}

void Application::focusLost() {
    for (ApplicationFocus* f : World::current().FindObjectsOfType<ApplicationFocus>()) f->FocusLost();
}

void ApplicationQuit::Quit() { Application::Quit(); }

void Application::Quit() {
    World& world = World::current();
    // Later calls stop here, so the request is logged once per world.
    if (world.quitRequested()) return;
    world.log(LogLevel::Info, "Quit requested");
    world.requestQuit();
}

}  // namespace horde
