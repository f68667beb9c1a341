/*
 * Counts the living soldiers every frame and leads both endings, an empty yard and the player's
 * death, into End, where only the first one gets through. End stops time and a coroutine brings up
 * the panel. Restart and MainMenu each set the time scale back to 1 before they load a scene.
 */
#include "game/skirmish/SkirmishManager.h"

#include "game/flow/GamePauseHandler.h"
#include "platform/soldier_ai.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(SkirmishManager, Component) {
    t.field("soldiersLeftText", &SkirmishManager::soldiersLeftText);
    t.field("endPanel", &SkirmishManager::endPanel);
    t.field("endTitle", &SkirmishManager::endTitle);
    t.method("Gameover", &SkirmishManager::Gameover);
    t.method("Restart", &SkirmishManager::Restart);
    t.method("MainMenu", &SkirmishManager::MainMenu);
}

void SkirmishManager::Start() {
    pauseHandler_ = World::current().FindObjectOfType<GamePauseHandler>();
    if (GameObject* panel = endPanel.get()) panel->SetActive(false);
}

void SkirmishManager::Update() {
    int left = 0;
    for (EnemyHealth* h : World::current().FindObjectsOfType<EnemyHealth>())
        if (!h->dead) ++left;
    // The stored count starts at -1, which no real count equals, so the first Update writes the
    // text even when it is 0.
    if (left != soldiersLeft_) {
        soldiersLeft_ = left;
        if (Text* t = soldiersLeftText.get()) t->setText("Soldiers left: " + std::to_string(left));
    }
    if (left == 0) End("Yard cleared");
}

void SkirmishManager::Gameover() {
    // Set before End, which returns early if the yard was already cleared.
    if (GamePauseHandler* pause = pauseHandler_.get()) pause->PlayerHaveJustDied = true;
    End("You died");
}

void SkirmishManager::End(const std::string& title) {
    // Update calls End again on each run that finds no soldier left; without this flag each call
    // would start another coroutine.
    if (over_) return;
    over_ = true;
    Log::Info("Skirmish over: " + title);
    StartCoroutine(ShowEndPanel(title));
}

// The title is taken by value because the coroutine resumes after the caller's string is gone.
Routine SkirmishManager::ShowEndPanel(std::string title) {
    Time::setTimeScale(0);
    // Real time: the time scale stays 0 until a button is pressed.
    co_await WaitForSecondsRealtime(2);
    if (Text* t = endTitle.get()) t->setText(title);
    if (GameObject* panel = endPanel.get()) panel->SetActive(true);
}

void SkirmishManager::Restart() {
    Time::setTimeScale(1);
    const Scene& scene = SceneManager::GetActiveScene();
    if (scene.buildIndex() >= 0) SceneManager::LoadScene(scene.buildIndex());
    else SceneManager::LoadScene(scene.name());
}

void SkirmishManager::MainMenu() {
    Time::setTimeScale(1);
    SceneManager::LoadScene(1);
}

}  // namespace horde
