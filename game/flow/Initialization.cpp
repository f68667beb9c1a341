#include "game/flow/Initialization.h"

#include "platform/ads.h"
#include "platform/analytics.h"

namespace horde {

HORDE_REGISTER(Initialization, Component) { t.method("LoadMenu", &Initialization::LoadMenu); }

void Initialization::Start() {
    Log::Info("Initializing analytics and ads");
    Analytics::Initialize();
    Advertisements::Instance()->Initialize();
    // The menu opens after a fixed pause, whether or not the services have finished starting.
    StartCoroutine(LoadMenuCoroutine());
}

void Initialization::LoadMenu() { StartCoroutine(LoadMenuCoroutine()); }

Routine Initialization::LoadMenuCoroutine() {
    co_await WaitForSeconds(5);
    SceneManager::LoadScene(1);
}

}  // namespace horde
