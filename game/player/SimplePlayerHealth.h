// The player's health for hit-scan combat: shows the points in the bottom-left corner, a
// hurt-direction marker for each hit, and at death tells the player's other components
// ("PlayerDead"), blacks out the screen, pauses all audio and returns to the start-up scene.
#pragma once

#include "platform/soldier_ai.h"

namespace horde {

class HurtHUD;

class SimplePlayerHealth : public HealthManager {
    HORDE_COMPONENT(SimplePlayerHealth)
public:
    float health = 100;          // health points; damage lowers it without limit
    Ref<GameObject> canvas;      // the HUD canvas: holds the hurt markers, hidden at death
    Ref<GameObject> hurtPrefab;  // template of one hurt-direction marker
    float decayFactor = 0.8f;    // fading factor of the markers, handed to the display
    Ref<HurtHUD> hurtUI;         // the display added to the player when this is created

    void Awake() override;
    void TakeDamage(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart,
                    Ref<GameObject> origin) override;
    void OnGUI() override;

private:
    Routine ReloadScene();
};

}  // namespace horde
