/*
 * Polls the player each frame and writes ammunition, health and crosshair colour to the screen.
 * Nothing is drawn anew until a player is known, and each of the three elements is optional and
 * skipped when unset.
 */
#include "game/hud/SimpleHUD.h"

#include <cmath>

#include "platform/kit.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(SimpleHUD, Component) {
    t.field("Player", &SimpleHUD::Player);
    t.field("AmmoText", &SimpleHUD::AmmoText);
    t.field("HealthText", &SimpleHUD::HealthText);
    t.field("Crosshair", &SimpleHUD::Crosshair);
    t.field("TargetTag", &SimpleHUD::TargetTag);
    t.field("TargetDistance", &SimpleHUD::TargetDistance);
    t.field("CrosshairColor", &SimpleHUD::CrosshairColor);
    t.field("TargetColor", &SimpleHUD::TargetColor);
}

void SimpleHUD::Update() {
    // Tried again each frame while unset, so the display may wake before the player is registered.
    if (!Player) Player = QorGameManager::InstancedPlayer;
    QorCharacterController* player = Player.get();
    if (!player) return;
    if (!health_) health_ = player->GetComponent<QorHealth>();

    if (Text* ammo = AmmoText.get()) {
        const Weapon* w = player->WeaponInUseRightHand.get();
        if (!w) ammo->setText("");
        else if (w->IsReloading()) ammo->setText("Reloading...");
        else ammo->setText("Ammo: " + std::to_string(w->BulletsAmounts) + "/" + std::to_string(w->TotalBullets));
    }
    // Rounded up, so a player with 0.4 health left reads 1 and not 0.
    if (Text* text = HealthText.get(); text && health_)
        text->setText("Health: " + std::to_string(Mathf::SaturateToInt(std::ceil(health_->Health))));
    if (Image* cross = Crosshair.get()) {
        const QorCameraController* cam = player->MyPivotCamera.get();
        // Without a camera nothing counts as seen, and the crosshair takes its plain colour.
        const GameObject* seen =
            cam ? cam->GetObjectOnCameraCenter(TargetDistance, cam->CrosshairRaycastLayerMask) : nullptr;
        cross->color = seen && seen->CompareTag(TargetTag) ? TargetColor : CrosshairColor;
    }
}

}  // namespace horde
