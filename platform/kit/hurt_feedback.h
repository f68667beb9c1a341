// The kit's hurt feedback for a character's QorHealth: on every blow a marker towards whoever
// struck and a brief red flash of the screen's edges, and a cue held while health runs low.
#pragma once

#include "platform/engine.h"

namespace horde {

class HurtHUD;
class Image;
class QorHealth;

class QorHurtFeedback : public Component {
    HORDE_COMPONENT(QorHurtFeedback)
public:
    Ref<GameObject> Canvas;      // the HUD canvas the markers appear in
    Ref<GameObject> HurtMarker;  // template of one marker; none: no markers
    float DecayFactor = 0.8f;    // share of a marker's opacity lost per second
    /// How far the striker of a blow that names no hit point may stand: the nearest walking
    /// agent within it is taken to be the attacker.
    float AttackerReach = 3;
    Ref<Image> Flash;              // the edge flash, shown at its own colour on a hit, then faded
    float FlashTime = 0.35f;       // seconds of real time, so the fatal blow flashes too
    Ref<GameObject> LowHealthCue;  // shown while alive below LowHealthShare of the maximum
    float LowHealthShare = 0.25f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void dumpExtra(Value& out) const override;

private:
    void hit();
    void show();  // the flash's fade and the cue, now
    GameObject* nearestAttacker() const;

    Ref<QorHealth> health_;
    Ref<HurtHUD> markers_;
    float flashAlpha_ = 0;  // the Flash's own alpha
    float flashLeft_ = 0;   // seconds
};

}  // namespace horde
