/*
 * Applies a point gravity each frame through QorGravity and draws its two radii. Update validates
 * the fields, lets the simulation collect the colliders in reach, then hands that same list to the
 * character alignment. The static Change overloads run only the simulation step, for callers that
 * have no sphere object.
 */
#include "game/vehicles/GravitySphere.h"

#include <cmath>

#include "platform/kit.h"

namespace horde {

HORDE_REGISTER(GravitySphere, Component) {
    t.field("Activated", &GravitySphere::Activated);
    t.field("Radious", &GravitySphere::Radious);
    t.field("Force", &GravitySphere::Force);
    t.field("AlignRigidbodies", &GravitySphere::AlignRigidbodies);
    t.field("AlignForce", &GravitySphere::AlignForce);
    t.field("DistanceToStopAligning", &GravitySphere::DistanceToStopAligning);
    t.field("AlignQorkitCharacters", &GravitySphere::AlignQorkitCharacters);
}

void GravitySphere::Change(Vector3 center, float radius, float force, bool align, float stopAligning,
                           float alignForce) {
    // The simulation needs a list to fill; this overload drops it on return.
    std::vector<Collider*> ignored;
    Change(center, ignored, radius, force, align, stopAligning, alignForce);
}

// Arguments pass through unchecked, as the radius and force tests sit in Update: the caller must
// give a positive radius.
void GravitySphere::Change(Vector3 center, std::vector<Collider*>& rblist, float radius, float force, bool align,
                           float stopAligning, float alignForce) {
    QorGravity::SimulateGravityPoint(center, rblist, radius, force, align, stopAligning, alignForce);
}

void GravitySphere::Update() {
    // Written as a negated test so that a NaN radius is rejected along with zero, negative and
    // infinite ones.
    if (!(std::isfinite(Radious) && Radious > 0) || !std::isfinite(Force)) {
        // Told once; a sphere of no size pulls nothing (and would divide by zero).
        if (!warned_)
            Log::Warning("GravitySphere " + gameObject()->name() +
                         ": Radious must be positive and Force a number; it does nothing");
        warned_ = true;
        return;
    }
    const Vector3 center = transform().position();
    std::vector<Collider*> colliders;
    QorGravity::SimulateGravityPoint(center, colliders, Radious, Force, AlignRigidbodies, DistanceToStopAligning,
                                     AlignForce);
    // Must follow the simulation call, which fills colliders; before it the list is empty and no
    // character would be found.
    QorGravity::AlignQorkitCharacterUpOrientation(center, colliders, DistanceToStopAligning);
}

void GravitySphere::OnDrawGizmos() {
    const Vector3 center = transform().position();
    // Green shows the reach of the force, red the aligning distance; each is a faint solid with a
    // stronger wire outline.
    Gizmos::color = Color(0, 1, 0, 0.1f);
    Gizmos::DrawSphere(center, Radious);
    Gizmos::color = Color(0.5f, 1, 0.5f, 0.3f);
    Gizmos::DrawWireSphere(center, Radious);
    Gizmos::color = Color(1, 0, 0, 0.1f);
    Gizmos::DrawSphere(center, DistanceToStopAligning);
    Gizmos::color = Color(1, 0.5f, 0.5f, 0.3f);
    Gizmos::DrawWireSphere(center, DistanceToStopAligning);
}

}  // namespace horde
