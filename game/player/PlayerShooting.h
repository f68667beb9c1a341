// The player's hit-scan gun: a ray from the shot origin on each shot, "HitCallback" to the health
// of whatever it hits, a short line from the muzzle, the gun sound, and "RootAlertNearby" to the
// enemies' alert manager. Fire rate follows RPM; "PlayerDead" stops it.
#pragma once

#include "platform/engine.h"

namespace horde {

class LineRenderer;
class AudioSource;

class PlayerShooting : public Component {
    HORDE_COMPONENT(PlayerShooting)
public:
    enum class WeaponMode { SEMI = 0, AUTO = 1 };  // one shot per press / shots while held

    Ref<GameObject> shotOrigin;      // start of the shot ray; its forward is the shot direction
    Ref<GameObject> drawShotOrigin;  // the muzzle: start of the visible line
    LayerMask shotMask;              // layers the ray can hit
    WeaponMode weaponMode = WeaponMode::SEMI;
    int RPM = 600;  // shots per minute; must be positive

    /// Receiver of "PlayerDead": no new shot starts.
    void PlayerDead() { canShot = false; }

    void Start() override;
    void Update() override;
    void dumpExtra(Value& out) const override;

private:
    void Shoot();
    Routine ShotEffect();

    Ref<LineRenderer> laserLine;
    float weaponRange = 100;  // metres: reach of the ray and length of a miss's line
    float bulletDamage = 10;
    bool canShot = false;
    Ref<AudioSource> gunAudio;
    float halfShotDuration = 0;  // seconds: one step of the shot cycle
};

}  // namespace horde

HORDE_ENUM(horde::PlayerShooting::WeaponMode, "SEMI", "AUTO");
