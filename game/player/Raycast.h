// A click-to-shoot gun: each press of "Fire1" casts a ray from the muzzle; a zombie it hits gets
// "EnemyDamage" and a blood effect at the hit point. The shot line flashes from the muzzle to
// `EndPoint` for a tenth of a second. No fire-rate limit, no ammunition.
#pragma once

#include "platform/engine.h"

namespace horde {

class LineRenderer;

class Raycast : public Component {
    HORDE_COMPONENT(Raycast)
public:
    Ref<GameObject> BulletPos;  // the muzzle: start of the ray and the line; its forward aims
    Ref<GameObject> EndPoint;   // far end of the visible line

private:
    float range = 30;  // metres the ray reaches

public:
    Ref<LineRenderer> Line;  // replaced at start-up by the line renderer of this object
    float Damage = 0;        // health points sent with "EnemyDamage"
    Ref<GameObject> Blood;   // copied at each zombie hit; the copies are left in the scene

    void Start() override;
    void Update() override;
    /// One shot: draws the line, casts the ray, damages a zombie it hits.
    void Shooting();

private:
    /// Shrinks the line to the muzzle 0.1 s after a shot.
    Routine ClearLine();
};

}  // namespace horde
