// The small health display over an enemy soldier: hidden until the soldier is hurt, shown at
// full colour by each hit (SetVisible), kept parallel to the screen, fully visible for the first
// half of decayDuration, fading out linearly over the second half, then hidden again. Its
// children "HUD" (background) and "Bar" (the health, sized by the soldier's health) carry images.
#pragma once

#include "platform/engine.h"

namespace horde {

class Camera;
class Image;

class HealthBillboardManager : public Component {
    HORDE_COMPONENT(HealthBillboardManager)
public:
    float decayDuration = 2;  // seconds from the last hit until the display hides

    /// Shows the display at full colour and restarts the decay.
    void SetVisible();

    void Start() override;
    void LateUpdate() override;
    void dumpExtra(Value& out) const override;

private:
    Ref<Camera> m_Camera;
    Ref<Image> hud;
    Ref<Image> bar;
    float decayTimer = 0;  // seconds since the last SetVisible
    Color originalColor;   // hud's colour at start
    Color noAlphaColor;    // the same, transparent
};

}  // namespace horde
