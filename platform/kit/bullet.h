// The kit's projectile: flies along its forward at Speed and sweeps a ray over each frame's
// path, so that a fast bullet meets a thin body even at a low frame rate. What it meets gets
// the contact as a trigger contact (OnTriggerEnter with the bullet's collider); a bullet that
// meets something is spent. Every hit is reported to the kit's hit listener.
#pragma once

#include "platform/engine.h"

namespace horde {

class Collider;
class Weapon;

class Bullet : public Component {
    HORDE_COMPONENT(Bullet)
public:
    float BulletDamage = 10;  // health points
    float Speed = 120;        // m/s
    float LifeTime = 3;       // s before a bullet that met nothing removes itself
    LayerMask HitLayers = LayerMask::all();
    /// Who fired it (the weapon sets it); its tag goes with the hit reports.
    Ref<GameObject> Owner;
    Ref<Weapon> firedBy;  // told what the bullet struck; set by the weapon that fired it

    void Awake() override;
    void Start() override;
    void Update() override;
    /// Removes the bullet after `delay` s; with 0 it goes at once and meets nothing more.
    void DestroyBullet(float delay);

private:
    void strike(Collider& target, Vector3 point);
    Ref<Collider> collider_;
    bool spent_ = false;
};

}  // namespace horde
