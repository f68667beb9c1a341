// The kit's gravity operations: a point that pushes the rigid bodies around it along the line
// through it, turns far ones to point their up along that line, and turns kit characters near it
// to stand on it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace horde {

class Collider;

class QorGravity {
public:
    /// Applies the point's law once, for this frame, to the bodies of the colliders overlapping
    /// the sphere (all layers), skipping colliders tagged with one of `TagsToIgnore`; `rblist`
    /// gets every overlapping collider. Each body of mass m at distance d gets the force
    /// n × (GravityForce × 100 × frame time) × m / (d × Radious), n pointing from the centre to
    /// it (so a negative force attracts). Bodies farther than DistanceToStopAligning are turned,
    /// when AlignRigidBodies, to point their up along n at the rate m / (d × Radious) ×
    /// AlignForce a second. A body at the very centre has no direction and is left alone; a
    /// radius that is not positive and finite does nothing.
    static void SimulateGravityPoint(Vector3 GravityCenterPosition, std::vector<Collider*>& rblist, float Radious,
                                     float GravityForce, bool AlignRigidBodies, float DistanceToStopAligning,
                                     float AlignForce, const std::vector<std::string>& TagsToIgnore = {});
    /// Each collider's kit character closer than DistanceToAlign to the centre gets its
    /// UpDirection pointed away from the centre (held for this frame: a character no point
    /// holds turns back to the world's up).
    static void AlignQorkitCharacterUpOrientation(Vector3 GravityCenterPosition,
                                                  const std::vector<Collider*>& collidersReturnedBySimulation,
                                                  float DistanceToAlign);
};

}  // namespace horde
