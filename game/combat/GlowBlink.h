// A pulsing glow: at start every renderer of the object and its active descendants gets its own
// material copies with the emission on, and each frame their emission colour is the glow colour
// scaled by a pulse that rises to 1 and falls back to 0 once an interval.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace horde {

class Renderer;

class GlowBlink : public Component {
    HORDE_COMPONENT(GlowBlink)
public:
    std::vector<Ref<Renderer>> Meshes;  // run-time: gathered at start
    Color EmissiveColor = Color::white();
    float EmissiveIntensity = 0.5f;  // scale of the glow at full pulse
    float Interval = 2;              // seconds from one pulse's start to the next
    float Speed = 5;                 // pulse change per second, up and down
    float EmissiveValue = 0;         // run-time: the pulse, 0..1
    bool IsBlinking = false;         // run-time: the pulse is rising
    float currentime = 0;            // run-time: seconds since the last pulse started

    /// Switches the glow off on the renderers' materials (nothing before the start step).
    void DisableEmission();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace horde
