/*
 * Turns a key press into a short noise flag, timed by a countdown in Update.
 */
#include "game/zombies/MakeNoise.h"

#include "platform/input.h"

namespace horde {

HORDE_REGISTER(MakeNoise, Component) {
    t.field("NoiseKey", &MakeNoise::NoiseKey);
    t.field("Noise", &MakeNoise::Noise);
    t.field("timer", &MakeNoise::timer);
}

void MakeNoise::Update() {
    // Counted down before the key is read, so a new press keeps its full 0.1 s.
    if (timer > 0) timer -= Time::deltaTime();
    if (Input::GetKeyDown(NoiseKey)) {
        timer = 0.1f;
        Noise = true;
    } else if (Noise && timer <= 0) {
        Noise = false;
    }
}

}  // namespace horde
