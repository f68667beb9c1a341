/*
 * Turns reported hits into a flash, a sound and a damage number. Awake makes this component the
 * static instance and registers HitCheck as the hit listener; HitCheck filters each report by
 * tags, stores its point and damage on the instance and calls Hit. Hit only sets colours, text and
 * sounds at full strength, and Update fades them frame by frame.
 */
#include "game/combat/HitMarkerEffect.h"

#include <cmath>

#include "game/hud/UIElementToWorldPosition.h"
#include "platform/kit/hit_report.h"
#include "platform/ui.h"

namespace horde {

Ref<HitMarkerEffect> HitMarkerEffect::instance;

HORDE_REGISTER(HitMarkerEffect, Component) {
    using H = HitMarkerEffect;
    t.field("HitImage", &H::HitImage);
    t.field("HitSound", &H::HitSound);
    t.field("EnableHitEffect", &H::EnableHitEffect);
    t.field("HitAudioClip", &H::HitAudioClip);
    t.field("HitTags", &H::HitTags);
    t.field("HitColor", &H::HitColor);
    t.field("Speed", &H::Speed);
    t.field("ClearWhite", &H::ClearWhite);
    t.field("ShowDamage", &H::ShowDamage);
    t.field("CriticalDamageAudioClip", &H::CriticalDamageAudioClip);
    t.field("DamageText", &H::DamageText);
    t.field("CriticalHitMax", &H::CriticalHitMax);
    t.field("TextFadeSpeed", &H::TextFadeSpeed);
    t.field("NormalHitColor", &H::NormalHitColor);
    t.field("CriticalHitColor", &H::CriticalHitColor);
    t.field("HitDamagePosition", &H::HitDamagePosition);
    t.field("CurrentDamage", &H::CurrentDamage);
}

namespace {
// The damage as a whole number toward zero: 49.9 -> "49", -3.7 -> "-3"; out of range saturates.
std::string wholeNumber(float damage) {
    // Tested first because fmin and fmax pass over a NaN and return their other argument, which
    // would turn it into 9.2e18.
    if (std::isnan(damage)) return "0";
    // The bound lies just under the largest long long (about 9.223e18); casting a double beyond
    // that range is undefined, and infinities are caught here too.
    const double d = std::trunc(std::fmax(std::fmin(static_cast<double>(damage), 9.2e18), -9.2e18));
    return std::to_string(static_cast<long long>(d));
}
}  // namespace

void HitMarkerEffect::Awake() {
    instance = this;
    SetHitListener(&HitMarkerEffect::HitCheck);
    HitSound = GetComponent<AudioSource>();
    HitImage = GetComponent<Image>();
    if (Text* text = DamageText.get()) text->color = Color::clear();
}

void HitMarkerEffect::HitCheck(const std::string& CollidedObjectTag, const std::string& BulletOwnerTag,
                               Vector3 hitPosition, float Damage) {
    if (!instance || BulletOwnerTag != "Player") return;
    // A copy: a hit may change what is listed, and every listed match counts.
    const std::vector<std::string> tags = instance->HitTags;
    for (const std::string& tag : tags) {
        // Looked up again for each tag, so a marker that goes away during the loop ends it.
        HitMarkerEffect* marker = instance.get();
        if (!marker) return;
        if (tag != CollidedObjectTag) continue;
        marker->HitDamagePosition = hitPosition;
        marker->CurrentDamage = Damage;
        marker->Hit();
    }
}

void HitMarkerEffect::Hit() {
    if (Image* image = HitImage.get()) {
        image->color = HitColor;
        if (AudioSource* sound = HitSound.get()) sound->PlayOneShot(HitAudioClip);
    }
    Text* text = DamageText.get();
    // Everything below needs the number to be shown, so without a text or with ShowDamage off a
    // hit above CriticalHitMax sounds like a normal one.
    if (!text || !ShowDamage) return;
    text->setText(wholeNumber(CurrentDamage));
    const bool critical = CurrentDamage > CriticalHitMax;
    text->color = critical ? CriticalHitColor : NormalHitColor;
    if (AudioSource* sound = HitSound.get(); critical && CriticalDamageAudioClip && sound) {
        sound->Stop();  // the critical clip alone
        sound->PlayOneShot(CriticalDamageAudioClip);
    }
}

void HitMarkerEffect::Update() {
    const float dt = Time::deltaTime();
    if (Image* image = HitImage.get(); image && EnableHitEffect)
        image->color = Color::Lerp(image->color, ClearWhite, Speed * dt);
    Text* text = DamageText.get();
    if (ShowDamage && text && text->color != ClearWhite) {
        // Placed again on each frame of the fade, so the number stays over the hit point while the
        // camera moves. With the clamp off, the 20 has no effect.
        UIElementToWorldPosition::SetUIWorldPosition(text->gameObject(), HitDamagePosition, Vector3::zero(), false, 20);
        text->color = Color::Lerp(text->color, ClearWhite, TextFadeSpeed * dt);
    }
}

}  // namespace horde
