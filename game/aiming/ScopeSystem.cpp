/*
 * Works out the overlay afresh every frame from the item in the right hand and the aiming flag, so
 * lowering the firearm or changing it needs no event of its own. The image and the panel get
 * opposite states. Without a character, Update leaves both as they are.
 */
#include "game/aiming/ScopeSystem.h"

namespace horde {

HORDE_REGISTER(ScopeSystem, Component) {
    t.field("ScopeImage", &ScopeSystem::ScopeImage);
    t.field("UIPanel", &ScopeSystem::UIPanel);
    t.field("QorCharacter", &ScopeSystem::QorCharacter);
    t.field("ScopeMode", &ScopeSystem::ScopeMode);
}

void ScopeSystem::Start() {
    if (QorCharacter) return;
    if (GameObject* player = World::current().FindWithTag("Player"))
        QorCharacter = player->GetComponent<QorCharacterController>();
}

void ScopeSystem::Update() {
    QorCharacterController* character = QorCharacter.get();
    if (!character) return;
    ScopeMode = false;
    // The cast gives null for an empty hand or an item that is not a Weapon, and both count as no
    // scope.
    Weapon* firearm = dynamic_cast<Weapon*>(character->HoldableItemInUseRightHand.get());
    if (firearm && character->IsAiming && firearm->AimMode == Weapon::WeaponAimMode::Scope) {
        if (Image* image = ScopeImage.get()) image->sprite = Sprite::Create(firearm->ScopeTexture);
        ScopeMode = true;
    }
    const bool scoped = character->IsAiming && ScopeMode;
    if (Image* image = ScopeImage.get()) image->gameObject()->SetActive(scoped);
    if (GameObject* panel = UIPanel.get()) panel->SetActive(!scoped);
}

}  // namespace horde
