// A prop that breaks when shot or rammed: a bullet's touch, or a body striking it faster than
// 5 m/s, starts the destroy routine (an effect on the prop, the fracture after TimeToFracture,
// slow motion if asked for); the fracture puts the broken version in its place, removes the prop
// a hundredth of a second later and the broken version after TimeToDestroy. A blast breaks it at
// once through FractureThisObject.
#pragma once

#include "platform/engine.h"

namespace horde {

class Collider;

class DestructibleObject : public Component {
    HORDE_COMPONENT(DestructibleObject)
public:
    float Strength = 0;               // carried with the prop; nothing reads it
    Ref<GameObject> FracturedObject;  // the broken version's template
    Vector3 PositionOffset;           // added to the prop's position for the broken version
    float TimeToDestroy = 15;         // seconds the broken version stays
    bool DoSlowmotionWhenDestroy = false;
    bool DoSlowmotionWhenPlayerIsJumping = false;
    float TimeToFracture = 0;       // seconds from the routine's start to the fracture
    Ref<GameObject> DestructionFX;  // copied on the prop when the routine starts

    /// Replaces the prop by its broken version; a fractured or unlinked prop stays as it is.
    void FractureThisObject();
    bool isFractured() const { return IsFractured; }

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void dumpExtra(Value& out) const override;

private:
    void destroyRoutine();
    bool IsFractured = false;
};

}  // namespace horde
