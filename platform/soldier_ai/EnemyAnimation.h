// The soldier's animation driver: the animator's parameters (walking speed, crouch, strafe,
// aim), turning on the spot to personalTarget while the soldier focuses, and the pending aim
// that raises the weapon once it faces the point.
#pragma once

#include "platform/animation.h"
#include "platform/engine.h"

namespace horde {

class StateController;

class EnemyAnimation : public Component {
    HORDE_COMPONENT(EnemyAnimation)
public:
    Ref<GameObject> gunMuzzle;  // where shots start; the soldier's own object when unset
    float aimedAngle = 4;       // degrees: facing personalTarget within this counts as faced

    // Run-time state.
    Animator* anim = nullptr;  // the soldier's animator (its object's, or a child's)
    float angularSpeed = 0;    // degrees/s turned this frame; exactly 0 when not turning
    bool pendingAim = false;   // raise the weapon as soon as the soldier faces personalTarget

    /// Drops a pending aim request and lowers the weapon.
    void AbortPendingAim();
    void Crouch(bool crouched);
    bool crouched() const { return crouched_; }
    Vector3 muzzlePosition() const;

    /// One frame after the soldier thought: turning, aiming and the animator's parameters.
    void Animate(StateController& controller, float dt);

    void Awake() override;

private:
    bool crouched_ = false;
    int speedHash_ = 0, crouchHash_ = 0;
};

}  // namespace horde
