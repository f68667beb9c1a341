// The kit's drive ability: a character near a free vehicle gets in with the interact button,
// drives it with the movement axes (jump brakes) and gets out with the interact button again.
#pragma once

#include "platform/kit/action.h"

namespace horde {

class Vehicle;

class DriveVehicles : public QorkitAction {
    HORDE_COMPONENT(DriveVehicles)
public:
    /// The vehicle driven now. Set in a scene, the character starts seated in it.
    Ref<Vehicle> VehicleToDrive;

    /// The nearest free vehicle whose EnterRadius holds `position`, or null.
    static Vehicle* FindVehicleInReach(Vector3 position);
    void EnterVehicle(Vehicle& vehicle);
    void ExitVehicle();

    void Start() override;
    void Update() override;

private:
    void sitDown();
};

}  // namespace horde
