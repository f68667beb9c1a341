// A blast: everything within Radius of the explosion's object is hurt and pushed, less the
// farther it is, and destructible props caught in it break at once ("FractureThisObject").
#pragma once

#include "platform/engine.h"

namespace horde {

class Explosion : public Component {
    HORDE_COMPONENT(Explosion)
public:
    float Radius = 5;                     // metres
    float Force = 12;                     // m/s given to a rigid body at the centre, none at the edge
    float UpwardsModifier = 0.5f;         // extra lift, as a share of the push
    float Damage = 100;                   // health points at the centre, none at the edge
    LayerMask Layers = LayerMask::all();  // what the blast reaches
    bool FractureDestructibles = true;    // breaks props caught in it
    bool ExplodeOnStart = true;           // a copied explosion goes off as it starts
    Ref<GameObject> Effect;               // copied at the blast for EffectLifetime seconds
    float EffectLifetime = 3;

    void Start() override;
    /// Goes off now: damage, push and fractures over the radius.
    void Explode();

private:
    /// The share of the full blast at a distance: 1 at the centre, 0 at the edge.
    float falloff(float distance) const;
    void sanitise();
    bool reported_ = false;
};

}  // namespace horde
