/*
 * Assembles a JSON scene from the caller's fragments, loads it into the scene fixture and keeps
 * pointers to the objects tests touch most. The constructor does this in order, since the lookups
 * find nothing until the scene is loaded. Afterwards a test drives the range through the key and
 * axis calls, which pass straight to the fixture, and steps the frames itself.
 */
#include "aiming/aim_range.h"

#include <gtest/gtest.h>

namespace horde::test {

namespace {
std::string document(const AimRangeParts& p) {
    // The rig text opens with its own comma because it follows the player object; without a camera
    // it is empty, so no comma is left dangling. Added components precede the controller in the
    // list.
    const std::string rig = p.camera ? R"(,
  {"name": "CameraRig",
   "components": [)" + p.rig + R"({"type": "QorCameraController", "FollowTarget": "/Player", "rotxtarget": 0,
                   "CameraCollisionLayerMask": [0], "CrosshairRaycastLayerMask": [0, 8]}],
   "children": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})"
                                     : std::string();
    return R"({"objects": [)" + p.objects + R"(
  {"name": "Ground", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [80, 0.2, 80]}]},
  {"name": "Wall", "layer": 8, "position": [0, 1.5, 20], "components": [{"type": "BoxCollider", "size": [40, 3, 0.5]}]},
  {"name": "Player", "tag": "Player", "layer": 9,
   "components": [)" +
           p.player + R"(
     {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
     {"type": "QorCharacterController", "WeaponInUseRightHand": "/Player/Pivot/Rifle", "PivotItemRotation": "/Player/Pivot",
      "HumanoidSpine": "/Player/Spine"}],
   "children": [
     {"name": "Spine", "position": [0, 1.2, 0]},
     {"name": "Pivot", "position": [0.22, 1.38, 0.12], "children": [
       {"name": "Rifle", "position": [0, 0, 0.3],
        "components": [{"type": "Weapon", "ItemName": "Rifle", "TotalBullets": 45, "BulletPrefab": "templates/kit_bullet.json"}]},
       {"name": "Pistol", "components": [{"type": "Weapon", "ItemName": "Pistol", "TotalBullets": 10, "BulletsPerMagazine": 12}]},
       {"name": "Knife", "components": [{"type": "MeleeWeapon", "ItemName": "Knife"}]}]}]})" +
           rig + R"(
]})";
}
}  // namespace

AimRange::AimRange(const AimRangeParts& parts) {
    // A non-fatal failure is used because a constructor cannot return from a fatal assertion. The
    // pointers then stay null and the test body still runs. With `camera` false the load succeeds,
    // yet `camera` is null.
    if (!f.loadSceneText(document(parts))) {
        ADD_FAILURE() << f.lastError();
        return;
    }
    player = get<QorCharacterController>("/Player");
    camera = get<QorCameraController>("/CameraRig");
    rifle = get<Weapon>("/Player/Pivot/Rifle");
    pistol = get<Weapon>("/Player/Pivot/Pistol");
    knife = get<MeleeWeapon>("/Player/Pivot/Knife");
    pivot = f.find("/Player/Pivot");
}

void AimRange::hold(const std::string& name, bool down) { f.key(name, down); }

void AimRange::axis(const std::string& name, float value) { f.axis(name, value); }

void AimRange::pointer(Vector2 pixels) {
    // Placed, not moved: a script's pointer motion also turns the camera, as the mouse does.
    f.world().input().mousePosition = pixels;
}

}  // namespace horde::test
