// The start-up scene's driver: starts the analytics and ads services, then opens the main menu.
#pragma once

#include "platform/engine.h"

namespace horde {

class Initialization : public Component {
    HORDE_COMPONENT(Initialization)
public:
    void Start() override;
    /// Waits and opens the main menu again (each call runs a routine of its own).
    void LoadMenu();

private:
    Routine LoadMenuCoroutine();
};

}  // namespace horde
