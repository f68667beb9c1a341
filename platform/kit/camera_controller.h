// The character kit's third-person camera: an orbit around a followed character, turned by the
// "Mouse X"/"Mouse Y" axes (the pointer's motion, and the right stick in the window), pulled in
// while the character aims and kept out of walls. Its centre ray is the crosshair: what lies
// there is what the character shoots at.
#pragma once

#include "platform/engine.h"

namespace horde {

class Camera;

class QorCameraController : public Component {
    HORDE_COMPONENT(QorCameraController)
public:
    Ref<GameObject> FollowTarget;  // the character the camera orbits
    Ref<Camera> mCamera;           // the camera it moves (a child of this rig); found when unset
    /// Target pitch and yaw in degrees (pitch positive looking down); the camera turns towards
    /// them. Aim add-ons nudge these.
    float rotxtarget = 10;
    float rotytarget = 0;
    float MouseSensibility = 3;  // degrees per unit of "Mouse X" / "Mouse Y"
    bool InvertVertical = false;
    float MinRotX = -40;                  // highest look up, degrees
    float MaxRotX = 60;                   // lowest look down
    float Smoothness = 20;                // share of the remaining turn closed per second (60 and more: at once)
    float Distance = 3.6f;                // metres behind the pivot
    float AimDistance = 2.4f;             // while the character aims
    float ZoomSpeed = 8;                  // metres a second
    float HeightOffset = 1.6f;            // pivot above the character's origin
    float ShoulderOffset = 0.7f;          // pivot to the right of the character
    LayerMask CameraCollisionLayerMask;   // what the camera may not pass through
    LayerMask CrosshairRaycastLayerMask;  // what the crosshair ray can hit
    float CrosshairMaxDistance = 300;
    /// Lock the pointer to the window while the game runs (freed whenever time stands still,
    /// so that menus can be clicked).
    bool LockCursor = true;

    /// The object of the first collider on the centre ray within `distance` (on the layers of
    /// `layerMask`), or null.
    GameObject* GetObjectOnCameraCenter(float distance, LayerMask layerMask) const;
    /// The world point under the crosshair: the first solid hit on CrosshairRaycastLayerMask,
    /// else the point CrosshairMaxDistance ahead.
    Vector3 GetCrosshairPoint() const;
    /// From the camera's position along its forward.
    Ray centerRay() const;
    float currentPitch() const { return rotx_; }
    float currentYaw() const { return roty_; }

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void dumpExtra(Value& out) const override;

private:
    void readInput();
    float rotx_ = 0, roty_ = 0;
    float distance_ = 0;
    bool placed_ = false;
};

}  // namespace horde
