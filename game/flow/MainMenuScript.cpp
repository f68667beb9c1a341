/*
 * Opens the two web pages and runs the way into a game scene. StartGame and StartGameIn both end
 * in StartGameCoroutine, which raises the loading panel, requests the interstitial, waits and then
 * loads; each call starts a routine of its own.
 */
#include "game/flow/MainMenuScript.h"

#include "platform/ads.h"
#include "platform/application.h"

namespace horde {

HORDE_REGISTER(MainMenuScript, Component) {
    t.field("RateURL", &MainMenuScript::RateURL);
    t.field("MoreGamesURL", &MainMenuScript::MoreGamesURL);
    t.field("LoadingScreenPanel", &MainMenuScript::LoadingScreenPanel);
    t.method("RateGame", &MainMenuScript::RateGame);
    t.method("MoreGames", &MainMenuScript::MoreGames);
    t.method("StartGame", &MainMenuScript::StartGame);
}

void MainMenuScript::RateGame() { Application::OpenURL(RateURL); }

void MainMenuScript::MoreGames() { Application::OpenURL(MoreGamesURL); }

void MainMenuScript::StartGame() { StartGameIn(2); }

void MainMenuScript::StartGameIn(int buildIndex) { StartCoroutine(StartGameCoroutine(buildIndex)); }

Routine MainMenuScript::StartGameCoroutine(int buildIndex) {
    if (GameObject* panel = LoadingScreenPanel.get()) panel->SetActive(true);
    Log::Info("Calling ads from main menu");
    Advertisements::Instance()->ShowInterstitial();
    // The play scene loads whether or not an advertisement was shown or closed.
    co_await WaitForSeconds(3);
    // Loaded in the background, so the menu scene with its loading panel keeps running until the
    // new scene is ready.
    SceneManager::LoadSceneAsync(buildIndex);
}

}  // namespace horde
