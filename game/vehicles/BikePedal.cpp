/*
 * Turns a crank by an angle worked out from motor torque and speed, then levels the pedals. Update
 * does nothing until all required references are set and the bike is grounded; Start supplies the
 * bike and, if unset, the orientator.
 */
#include "game/vehicles/BikePedal.h"

#include <cmath>

#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(BikePedal, Component) {
    t.field("Bike", &BikePedal::Bike);
    t.field("BackWheel", &BikePedal::BackWheel);
    t.field("PedalRotateSpeed", &BikePedal::PedalRotateSpeed);
    t.field("RightPedal", &BikePedal::RightPedal);
    t.field("LeftPedal", &BikePedal::LeftPedal);
    t.field("FootUpOrientator", &BikePedal::FootUpOrientator);
    t.field("RightFootTarget", &BikePedal::RightFootTarget);
    t.field("LeftFootTarget", &BikePedal::LeftFootTarget);
}

void BikePedal::Start() {
    Bike = GetComponentInParent<Vehicle>();
    if (!FootUpOrientator && Bike) FootUpOrientator = Bike->gameObject();
}

void BikePedal::Update() {
    Vehicle* bike = Bike.get();
    if (!BackWheel || !FootUpOrientator || !bike || !LeftFootTarget || !RightFootTarget ||
        !bike->GroundCheck.IsGrounded)
        return;
    // A bike without a top speed has no crank ratio: it stays as it is.
    const float top = bike->VehicleEngine.MaxVelocity;
    if (!(top > 0)) return;
    // At half of top speed with PedalRotateSpeed 0.2 the factor is 0.1, so a torque of 100 over
    // 0.02 s turns the crank 0.2 degrees.
    const float degrees =
        Time::deltaTime() * BackWheel->motorTorque * (PedalRotateSpeed * bike->GetVehicleCurrentSpeed(1) / top);
    if (!std::isfinite(degrees)) return;
    Transform& crank = transform();
    crank.setLocalRotation(crank.localRotation() * Quaternion::AngleAxis(degrees, Vector3::right()));

    const Vector3 up = FootUpOrientator->transform().up();
    for (GameObject* pedal : {RightPedal.get(), LeftPedal.get()}) {
        if (!pedal) continue;
        Transform& p = pedal->transform();
        // Levelled after the crank has turned, so any turn a pedal inherits from it is undone in
        // the same frame.
        p.setRotation(Quaternion::FromToRotation(p.up(), up) * p.rotation());
    }
}

}  // namespace horde
