// The level-objective mode: one level object shown at a time (its direct children are that
// level's zombies), the objective line with the level and the kills against its zombie count,
// and the win when the count is reached. Kills and advances come from the scene's bindings.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace horde {

class QuestManagerScript : public Component {
    HORDE_COMPONENT(QuestManagerScript)
public:
    static constexpr int MaxLevels = 5;            // advances reach indices 0 to 4
    static constexpr int LevelIndexIncrement = 1;  // the step of an advance

    std::vector<Ref<GameObject>> LevelsGameObjects;  // in play order
    Ref<GameObject> questUI;     // shown when a level is won and another follows; hidden by the advance
    Ref<GameObject> WinPanelUI;  // shown when the last level is won
    Ref<Text> ObjectiveText;
    int currentLevel = 0;   // index into LevelsGameObjects
    int zombiesKilled = 0;  // kills of the current level

    /// Shows the active level object and refreshes the objective line.
    void ActivateLevel();
    /// Counts one kill and may report the win. Bound to each level zombie's death; given the
    /// zombie (as its death event hands it over), a zombie that is not of the active level is
    /// not counted.
    void KilledAZombie(GameObject* zombie);
    /// Moves on to the next level, never past index 4; the count starts afresh.
    void NextLevel();

    void Start() override;

private:
    void InitializeQuestSystem();
    int GetTotalZombieCount() const;
    void UpdateQuestText();
    void HandleWinCondition();
    GameObject* activeLevel() const;
};

}  // namespace horde
