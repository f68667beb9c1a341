/*
 * Turns the shots and hits of the weapon in the player's right hand into the size of a box and a
 * short-lived tick. Update notices a change of weapon and has watch add listeners to the new one;
 * these lead to shot and struck, which set the size and the timers. Update then advances the
 * timers and writes the result to the scene.
 */
#include "platform/kit/crosshair.h"

#include <algorithm>

#include "platform/kit/character.h"
#include "platform/kit/game_manager.h"
#include "platform/kit/items.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(QorCrosshair, Component) {
    t.field("Player", &QorCrosshair::Player);
    t.field("Reticle", &QorCrosshair::Reticle);
    t.field("RestSize", &QorCrosshair::RestSize);
    t.field("SpreadPerShot", &QorCrosshair::SpreadPerShot);
    t.field("MaxSize", &QorCrosshair::MaxSize);
    t.field("Recovery", &QorCrosshair::Recovery);
    t.field("RecoveryDelay", &QorCrosshair::RecoveryDelay);
    t.field("HitTick", &QorCrosshair::HitTick);
    t.field("HitTickTime", &QorCrosshair::HitTickTime);
    t.field("TargetTag", &QorCrosshair::TargetTag);
}

void QorCrosshair::watch(Weapon* weapon) {
    weapon_ = weapon;
    if (!weapon) return;
    // A listener stays with a weapon once put down; it acts only while that weapon is held.
    Ref<QorCrosshair> self(this);
    Ref<Weapon> from(weapon);
    weapon->OnShot.AddListener([self, from] {
        if (self && self->weapon_ == from) self->shot();
    });
    weapon->OnBulletStruck.AddListener([self, from] {
        if (self && self->weapon_ == from) self->struck();
    });
}

void QorCrosshair::shot() {
    // The first max lifts the -1 held before the first update; the second keeps a MaxSize below
    // RestSize from shrinking the box. With the defaults 26 grows to 33, and the sixth shot in a
    // row stops at 64 instead of 68.
    size_ = std::min(std::max(size_, RestSize) + SpreadPerShot, std::max(MaxSize, RestSize));
    sinceShot_ = 0;
}

void QorCrosshair::struck() {
    const GameObject* what = weapon_ ? weapon_->lastStruck() : nullptr;
    // The tag may sit above the struck object, so the search climbs until a parent matches.
    for (const Transform* t = what ? &what->transform() : nullptr; t; t = t->parent())
        if (t->gameObject().CompareTag(TargetTag)) {
            tickLeft_ = HitTickTime;
            if (GameObject* tick = HitTick.get()) tick->SetActive(true);
            return;
        }
}

void QorCrosshair::Update() {
    if (!Player) Player = QorGameManager::InstancedPlayer.get();
    Weapon* held = Player ? Player->WeaponInUseRightHand.get() : nullptr;
    if (held != weapon_.get()) watch(held);

    const float dt = Time::deltaTime();
    if (size_ < 0) size_ = RestSize;
    sinceShot_ += dt;
    // From 64 back to 26 takes about 0.42 s at the default 90 a second.
    if (sinceShot_ > RecoveryDelay) size_ = std::max(RestSize, size_ - Recovery * dt);
    if (RectTransform* box = Reticle.get()) box->sizeDelta = Vector2(size_, size_);

    tickLeft_ = std::max(0.0f, tickLeft_ - dt);
    if (GameObject* tick = HitTick.get(); tick && tick->activeSelf() && tickLeft_ <= 0) tick->SetActive(false);
}

void QorCrosshair::dumpExtra(Value& out) const { out.set("size", Value(size_)); }

}  // namespace horde
