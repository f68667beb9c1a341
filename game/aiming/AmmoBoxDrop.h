// Ammunition between waves: each time a wave is cleared, a box is copied from the template at
// every drop point that has none left standing.
#pragma once

#include <vector>

#include "game/waves/ZombieWaveManager.h"

namespace horde {

class AmmoBoxDrop : public Component {
    HORDE_COMPONENT(AmmoBoxDrop)
public:
    Ref<ZombieWaveManager> WaveManager;  // the scene's when unset
    Ref<GameObject> BoxTemplate;         // a box with its AmmoBox and trigger
    std::vector<Ref<GameObject>> DropPoints;

    void Start() override;
    void Update() override;

private:
    void drop();
    std::vector<Ref<GameObject>> boxes_;  // the box standing at each drop point, if any
    bool waveRunning_ = false;
};

}  // namespace horde
