/*
 * Runs a level objective from kills reported to it. Start shows the level at currentLevel;
 * KilledAZombie raises the count and, once it reaches the level's number of children, calls
 * HandleWinCondition, which opens one of two panels. NextLevel resets the count and activates the
 * following index. The target is read from the level's children at each use and is not stored, so
 * it follows changes to them.
 */
#include "game/levels/QuestManagerScript.h"

#include <algorithm>

#include "game/waves/SpawnSetup.h"

namespace horde {

HORDE_REGISTER(QuestManagerScript, Component) {
    t.field("LevelsGameObjects", &QuestManagerScript::LevelsGameObjects);
    t.field("questUI", &QuestManagerScript::questUI);
    t.field("WinPanelUI", &QuestManagerScript::WinPanelUI);
    t.field("ObjectiveText", &QuestManagerScript::ObjectiveText);
    t.field("currentLevel", &QuestManagerScript::currentLevel);
    t.field("zombiesKilled", &QuestManagerScript::zombiesKilled);
    t.method("ActivateLevel", &QuestManagerScript::ActivateLevel);
    t.method("KilledAZombie", &QuestManagerScript::KilledAZombie);
    t.method("NextLevel", &QuestManagerScript::NextLevel);
}

namespace {
void show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void QuestManagerScript::Start() {
    const std::string who = "QuestManagerScript on " + gameObject()->path() + ": ";
    if (LevelsGameObjects.empty()) Log::Error(who + "LevelsGameObjects is empty; no level to play");
    // A level that is not there shows nothing and counts no zombies: its first kill wins it.
    else if (std::any_of(LevelsGameObjects.begin(), LevelsGameObjects.end(),
                         [](const Ref<GameObject>& l) { return !l; }))
        Log::Error(who + "LevelsGameObjects has a missing entry; that level has no zombies");
    // Written here as well because ActivateLevel returns before refreshing the line when the index
    // has no level.
    UpdateQuestText();
    ActivateLevel();
}

void QuestManagerScript::InitializeQuestSystem() { UpdateQuestText(); }

// Null stands for both an index outside the list and an entry that is not set, so callers test a
// single result.
GameObject* QuestManagerScript::activeLevel() const {
    if (currentLevel < 0 || currentLevel >= static_cast<int>(LevelsGameObjects.size())) return nullptr;
    return LevelsGameObjects[static_cast<size_t>(currentLevel)].get();
}

int QuestManagerScript::GetTotalZombieCount() const {
    const GameObject* level = activeLevel();
    return level ? static_cast<int>(level->children().size()) : 0;
}

void QuestManagerScript::UpdateQuestText() {
    // The index starts at 0 but is shown from 1, so currentLevel 0 reads "Level 1".
    setTextIfAny(ObjectiveText, "Objective: Level " + std::to_string(currentLevel + 1) + "\nZombies Killed: " +
                                    std::to_string(zombiesKilled) + " / " + std::to_string(GetTotalZombieCount()));
}

void QuestManagerScript::ActivateLevel() {
    // A negative index is no level either (the scene may set currentLevel).
    if (currentLevel < 0 || currentLevel >= static_cast<int>(LevelsGameObjects.size())) return;
    show(LevelsGameObjects[static_cast<size_t>(currentLevel)], true);
    UpdateQuestText();
}

void QuestManagerScript::KilledAZombie(GameObject* zombie) {
    // A null zombie skips the membership check and is counted. A given one must be a direct child
    // of the active level, so a zombie nested deeper is not counted.
    if (zombie) {
        const GameObject* level = activeLevel();
        if (!level || zombie->parent() != level) return;
    }
    zombiesKilled += 1;
    UpdateQuestText();
    // Greater-or-equal also catches a target that has dropped below the count because children
    // left the level.
    if (zombiesKilled >= GetTotalZombieCount()) HandleWinCondition();
}

void QuestManagerScript::HandleWinCondition() {
    Log::Info("You Win!");
    // The next index must lie within both the list and MaxLevels. With 3 levels, index 2 gives 3 <
    // 3 and shows the win panel; with 7 levels, index 4 gives 5 < 5 and does the same.
    const int reachable = std::min(static_cast<int>(LevelsGameObjects.size()), MaxLevels);
    if (currentLevel + LevelIndexIncrement < reachable) show(questUI, true);
    else show(WinPanelUI, true);
}

void QuestManagerScript::NextLevel() {
    if (currentLevel + LevelIndexIncrement >= MaxLevels) return;
    currentLevel += LevelIndexIncrement;
    // Must come before ActivateLevel, which writes the objective line with this count.
    zombiesKilled = 0;
    show(questUI, false);
    ActivateLevel();
}

}  // namespace horde
