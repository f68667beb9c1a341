// A trigger volume of the level mode: the player entering it sends "ToggleLevel", and staying in
// it sends "CheckLevel" every physics step, to its object and each parent (the kit's game mode
// listens there).
#pragma once

#include "platform/engine.h"

namespace horde {

class LevelTrigger : public Component {
    HORDE_COMPONENT(LevelTrigger)
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
};

}  // namespace horde
