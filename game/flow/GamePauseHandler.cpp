/*
 * Swaps the pause panel and the pause button and keeps GamePaused in step with them. Opening the
 * menu touches only the flag and these two objects, while resuming and leaving for the main menu
 * both set the time scale to 1.
 */
#include "game/flow/GamePauseHandler.h"

#include "platform/ads.h"

namespace horde {

HORDE_REGISTER(GamePauseHandler, Component) {
    t.field("PausePanel", &GamePauseHandler::PausePanel);
    t.field("PauseButton", &GamePauseHandler::PauseButton);
    t.field("GamePaused", &GamePauseHandler::GamePaused);
    t.field("PlayerHaveJustDied", &GamePauseHandler::PlayerHaveJustDied);
    t.method("ShowPauseMenu", &GamePauseHandler::ShowPauseMenu);
    t.method("ResumeGame", &GamePauseHandler::ResumeGame);
    t.method("LoadMenu", &GamePauseHandler::LoadMenu);
}

static void show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

void GamePauseHandler::ShowPauseMenu() {
    GamePaused = true;
    show(PausePanel, true);
    show(PauseButton, false);
}

void GamePauseHandler::ResumeGame() {
    GamePaused = false;
    Time::setTimeScale(1);
    show(PauseButton, true);
    show(PausePanel, false);
}

void GamePauseHandler::LoadMenu() {
    // Set before the load, so that a scale changed during play does not carry over into the menu
    // scene.
    Time::setTimeScale(1);
    if (PlayerHaveJustDied) {
        Log::Info("Skipping ads the player have just seen an ad on playerDeath event");
    } else {
        Advertisements::Instance()->ShowInterstitial();
        Log::Info("Showing ads and loading MainMenu");
    }
    SceneManager::LoadScene("MainMenu");
}

}  // namespace horde
