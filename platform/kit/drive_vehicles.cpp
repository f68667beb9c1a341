/*
 * Seats a character in a vehicle by copying the seat's pose onto it each frame of the drive, not
 * by parenting. On foot, Update looks for a vehicle and may call EnterVehicle; while driving it
 * passes the input on and calls sitDown. The vehicle's Driver, IsDriving and VehicleToDrive
 * together record who sits where, so EnterVehicle and ExitVehicle change them together.
 */
#include "platform/kit/drive_vehicles.h"

#include <cmath>

#include "platform/kit/character.h"
#include "platform/kit/input.h"
#include "platform/kit/vehicle.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(DriveVehicles, QorkitAction) {
    t.field("VehicleToDrive", &DriveVehicles::VehicleToDrive);
    t.method("ExitVehicle", &DriveVehicles::ExitVehicle);
}

Vehicle* DriveVehicles::FindVehicleInReach(Vector3 position) {
    Vehicle* best = nullptr;
    float bestDistance = Mathf::Infinity;
    for (Vehicle* v : World::current().FindObjectsOfType<Vehicle>()) {
        // Each vehicle is measured against its own radius, so the closest need not win: one 3 m
        // away with a radius of 2 loses to one 4 m away with a radius of 5.
        if (v->Driver || !v->enabled()) continue;
        const float d = Vector3::Distance(position, v->transform().position());
        if (d <= v->EnterRadius && d < bestDistance) {
            best = v;
            bestDistance = d;
        }
    }
    return best;
}

void DriveVehicles::Start() {
    QorkitAction::Start();
    if (Vehicle* v = VehicleToDrive.get()) {
        // Cleared first because EnterVehicle may refuse, for instance when the vehicle already has
        // a driver; it sets the field again on success.
        VehicleToDrive = nullptr;
        EnterVehicle(*v);
    }
}

void DriveVehicles::EnterVehicle(Vehicle& vehicle) {
    QorCharacterBrain* c = TPSCharacter.get();
    if (!c || c->IsDead || c->IsDriving || vehicle.Driver) return;
    VehicleToDrive = &vehicle;
    vehicle.Driver = c->gameObject();
    c->IsDriving = true;
    c->VehicleInArea = nullptr;
    // The seated body must not collide with its own vehicle.
    if (auto* body = GetComponent<CharacterController>()) body->setEnabled(false);
    sitDown();
}

void DriveVehicles::ExitVehicle() {
    Vehicle* v = VehicleToDrive.get();
    QorCharacterBrain* c = TPSCharacter.get();
    VehicleToDrive = nullptr;
    if (c) c->IsDriving = false;
    if (!v) return;
    v->Driver = nullptr;
    // Replaces the throttle and steering last passed by Update, which sends nothing more once the
    // driver is out.
    v->SetInput(0, 0, 0);
    const Transform& vt = v->transform();
    const Vector3 seat = v->InverseKinematicTargetPositions.PlayerLocation
                             ? v->InverseKinematicTargetPositions.PlayerLocation->transform().position()
                             : vt.position();
    const Vector3 out =
        v->ExitPoint ? v->ExitPoint->transform().position() : seat - vt.right() * 1.3f + Vector3::up() * 0.2f;
    Vector3 heading = vt.forward();
    // Flattened so that the character stands upright after leaving a tilted vehicle; one pointing
    // straight up or down leaves no heading, hence the identity fallback.
    heading.y = 0;
    Transform& t = transform();
    t.setPosition(out);
    t.setRotation(heading.sqrMagnitude() > 1e-6f ? Quaternion::LookRotation(heading.normalized())
                                                 : Quaternion::identity());
    if (auto* body = GetComponent<CharacterController>()) body->setEnabled(true);
    Physics::SyncTransforms();
}

void DriveVehicles::sitDown() {
    const Vehicle* v = VehicleToDrive.get();
    const GameObject* seat = v ? v->InverseKinematicTargetPositions.PlayerLocation.get() : nullptr;
    const Transform& at = seat ? seat->transform() : v->transform();
    transform().setPositionAndRotation(at.position(), at.rotation());
}

void DriveVehicles::Update() {
    QorCharacterBrain* c = TPSCharacter.get();
    if (!c) return;
    Vehicle* v = VehicleToDrive.get();
    // Tested ahead of the input, so the code below can rely on v while driving.
    if (c->IsDriving && (!v || c->IsDead)) {
        ExitVehicle();  // the vehicle is gone or its driver died
        return;
    }
    if (!c->IsDriving) {
        c->VehicleInArea = c->IsDead ? nullptr : FindVehicleInReach(transform().position());
        if (c->VehicleInArea && QorInput::GetButtonDown(QorInput::Button::Interact)) EnterVehicle(*c->VehicleInArea);
        return;
    }
    if (QorInput::GetButtonDown(QorInput::Button::Interact)) {
        ExitVehicle();
        return;
    }
    v->SetInput(QorInput::GetAxis("Vertical"), QorInput::GetAxis("Horizontal"),
                QorInput::GetButton(QorInput::Button::Jump) ? 1.0f : 0.0f);
    sitDown();
}

}  // namespace horde
