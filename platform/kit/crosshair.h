// The kit's crosshair for the player's held weapon: arms that spread apart with each shot and
// close again at rest, and a brief tick when a shot lands on a target.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class QorCharacterBrain;
class RectTransform;
class Weapon;

class QorCrosshair : public Component {
    HORDE_COMPONENT(QorCrosshair)
public:
    Ref<QorCharacterBrain> Player;  // whose right-hand weapon; the kit's player when unset
    Ref<RectTransform> Reticle;     // the box the arms are anchored to; its size is the spread
    float RestSize = 26;            // pixels across at rest
    float SpreadPerShot = 7;        // pixels added by each shot
    float MaxSize = 64;
    float Recovery = 90;          // pixels a second back towards RestSize, once firing pauses
    float RecoveryDelay = 0.15f;  // seconds after a shot before the arms close
    Ref<GameObject> HitTick;      // shown for HitTickTime after a shot lands on TargetTag
    float HitTickTime = 0.15f;
    std::string TargetTag = "Zombie";

    void Update() override;
    void dumpExtra(Value& out) const override;

private:
    void watch(Weapon* weapon);
    void shot();
    void struck();

    Ref<Weapon> weapon_;
    float size_ = -1;     // current size; -1 until the first update
    float tickLeft_ = 0;  // seconds
    float sinceShot_ = 0;
};

}  // namespace horde
