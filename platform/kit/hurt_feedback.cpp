/*
 * Shows a character's wounds on screen. Awake creates the marker component, and Start subscribes
 * to the health's OnDamaged, which leads to hit. That restarts the flash and draws a marker
 * towards the likely attacker, while Update fades the flash and switches the low-health cue
 * through show.
 */
#include "platform/kit/hurt_feedback.h"

#include "platform/hurt_hud.h"
#include "platform/kit/health.h"
#include "platform/navigation.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(QorHurtFeedback, Component) {
    t.field("Canvas", &QorHurtFeedback::Canvas);
    t.field("HurtMarker", &QorHurtFeedback::HurtMarker);
    t.field("DecayFactor", &QorHurtFeedback::DecayFactor);
    t.field("AttackerReach", &QorHurtFeedback::AttackerReach);
    t.field("Flash", &QorHurtFeedback::Flash);
    t.field("FlashTime", &QorHurtFeedback::FlashTime);
    t.field("LowHealthCue", &QorHurtFeedback::LowHealthCue);
    t.field("LowHealthShare", &QorHurtFeedback::LowHealthShare);
}

void QorHurtFeedback::Awake() {
    markers_ = gameObject()->AddComponent<HurtHUD>();
    markers_->Setup(Canvas.get(), HurtMarker.get(), DecayFactor, gameObject());
}

void QorHurtFeedback::Start() {
    health_ = GetComponent<QorHealth>();
    // The listener holds a Ref and tests it, since the event may outlive this component. Without a
    // QorHealth no blow is ever noticed and the cue stays hidden.
    if (health_)
        health_->OnDamaged.AddListener([self = Ref<QorHurtFeedback>(this)] {
            if (self) self->hit();
        });
    if (Image* flash = Flash.get()) {
        // The authored alpha is kept as the flash's peak before the image is made invisible.
        flashAlpha_ = flash->color.a;
        flash->color.a = 0;
    }
    if (GameObject* cue = LowHealthCue.get()) cue->SetActive(false);
}

void QorHurtFeedback::Update() {
    flashLeft_ = std::max(0.0f, flashLeft_ - Time::unscaledDeltaTime());
    show();
}

void QorHurtFeedback::hit() {
    flashLeft_ = FlashTime;
    show();
    if (GameObject* attacker = nearestAttacker())
        markers_->DrawHurtUI(&attacker->transform(), static_cast<int>(attacker->instanceId()));
}

void QorHurtFeedback::show() {
    // Half of FlashTime left means half the authored alpha. The test on FlashTime avoids a
    // division by zero.
    if (Image* flash = Flash.get()) flash->color.a = FlashTime > 0 ? flashAlpha_ * flashLeft_ / FlashTime : 0;
    GameObject* cue = LowHealthCue.get();
    const QorHealth* health = health_.get();
    if (!cue || !health) return;
    // With a maximum of 100 and a share of 0.25, the cue shows at 24 but not at 25, nor at 0 once
    // dead.
    const bool low = health->Health > 0 && health->Health < LowHealthShare * health->MaxHealth;
    if (cue->activeSelf() != low) cue->SetActive(low);
}

GameObject* QorHurtFeedback::nearestAttacker() const {
    const Vector3 here = transform().position();
    GameObject* nearest = nullptr;
    // Squared, to compare with sqrMagnitude below: a reach of 3 gives 9. As best shrinks with each
    // closer agent, it serves as both the limit and the record.
    float best = AttackerReach * AttackerReach;
    for (NavMeshAgent* agent : World::current().FindObjectsOfType<NavMeshAgent>()) {
        if (agent->gameObject() == gameObject()) continue;
        float d = (agent->transform().position() - here).sqrMagnitude();
        if (d <= best) {
            best = d;
            nearest = agent->gameObject();
        }
    }
    return nearest;
}

void QorHurtFeedback::dumpExtra(Value& out) const { out.set("flash", Value(flashLeft_)); }

}  // namespace horde
