// The hurt-direction display: for each hit from an origin, a marker around the screen centre
// that points towards that origin as the player turns, fades, and is removed once faded.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace horde {

class Image;

class HurtHUD : public Component {
    HORDE_COMPONENT(HurtHUD)
public:
    float radius = 150;  // pixels from the screen centre to a marker's centre

    /// Prepares the display: markers are copies of `markerTemplate` placed in `canvas`, fading by
    /// `decayFactor` (the share of full opacity lost per second), pointing as seen by `player`.
    void Setup(GameObject* canvas, GameObject* markerTemplate, float decayFactor, GameObject* player);
    /// Shows the marker for a hit from `origin`: one marker per key, shown again at full opacity
    /// when the same key is hit again. Does nothing before Setup or without an origin.
    void DrawHurtUI(Transform* origin, int key);

    /// The marker shown for a key, or null.
    GameObject* marker(int key) const;
    size_t markerCount() const { return markers_.size(); }

    void Update() override;
    void OnDestroy() override;
    void dumpExtra(Value& out) const override;

private:
    struct Fade {
        Ref<Image> image;
        float fullAlpha;
    };
    struct Marker {
        int key;
        Ref<GameObject> object;
        Ref<GameObject> origin;
        Vector3 lastOriginPosition;  // kept when the origin is gone
        float opacity;               // 1 when shown, 0 when faded
        std::vector<Fade> fades;
    };
    void place(Marker& m);

    Ref<GameObject> canvas_;
    Ref<GameObject> template_;
    Ref<GameObject> player_;
    float decayFactor_ = 0.8f;
    std::vector<Marker> markers_;  // few at a time: one per origin that hit recently
};

}  // namespace horde
