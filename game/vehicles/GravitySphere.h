// A small planet: every frame the rigid bodies within its radius are pushed along the line
// through its centre (pulled in with a negative Force), far ones are turned to point their up
// along that line, and kit characters near it are turned to stand on it. Its reach and its
// aligning distance are scene-view markers.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/rendering.h"

namespace horde {

class Collider;

class GravitySphere : public Component, public GizmoDrawer {
    HORDE_COMPONENT(GravitySphere)
public:
    bool Activated = false;  // declared; the sphere acts whatever it holds
    float Radious = 10;      // metres of influence
    float Force = 9.8f;      // positive pushes away from the centre, negative pulls in
    bool AlignRigidbodies = false;
    float AlignForce = 35;
    float DistanceToStopAligning = 5;    // bodies closer are not turned; characters closer are
    bool AlignQorkitCharacters = false;  // declared; characters are always aligned

    /// The sphere's law, once, for any centre.
    static void Change(Vector3 GravityCenterPosition, float Radious, float GravityForce, bool AlignRigidBodies,
                       float DistanceToStopAligning, float AlingForce);
    /// The same, handing back every collider that overlapped the sphere.
    static void Change(Vector3 GravityCenterPosition, std::vector<Collider*>& rblist, float Radious, float GravityForce,
                       bool AlignRigidBodies, float DistanceToStopAligning, float AlingForce);

    void Update() override;
    void OnDrawGizmos() override;

private:
    bool warned_ = false;
};

}  // namespace horde
