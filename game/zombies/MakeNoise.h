// The player's noise source: a press of NoiseKey makes a noise that zombies within hearing
// notice, lasting 0.1 s and at least one frame.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class MakeNoise : public Component {
    HORDE_COMPONENT(MakeNoise)
public:
    std::string NoiseKey;  // key name, as platform/input.h names keys
    bool Noise = false;    // a noise is being made now
    float timer = 0;       // s left of the current noise

    void Update() override;
};

}  // namespace horde
