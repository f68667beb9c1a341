// The feedback of the player's hits: the marker image flashes in the hit colour and fades, a
// hit sound plays, and a damage number shows over the point hit and fades there; hits above a
// threshold are critical (their own colour and sound). One marker per scene listens: the one
// that woke last. The kit's bullets and damagers report their hits to it through HitCheck.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"

namespace horde {

class Image;
class Text;

class HitMarkerEffect : public Component {
    HORDE_COMPONENT(HitMarkerEffect)
public:
    /// The marker that HitCheck shows hits on; null before one wakes and once it is gone.
    static Ref<HitMarkerEffect> instance;

    Ref<Image> HitImage;        // run-time: the image on this object
    Ref<AudioSource> HitSound;  // run-time: the audio source on this object
    bool EnableHitEffect = true;
    AudioClip HitAudioClip;
    std::vector<std::string> HitTags;  // tags of the objects whose hits count
    Color HitColor = Color::white();
    float Speed = 5;  // marker fade, interpolation factor per second
    Color ClearWhite{1, 1, 1, 0};
    bool ShowDamage = false;
    AudioClip CriticalDamageAudioClip;
    Ref<Text> DamageText;       // optional: the damage number
    float CriticalHitMax = 50;  // damage strictly above it is critical
    float TextFadeSpeed = 3;    // number fade, interpolation factor per second
    Color NormalHitColor = Color::white();
    Color CriticalHitColor = Color::red();
    Vector3 HitDamagePosition;  // run-time: world point of the last hit
    float CurrentDamage = 0;    // run-time: damage of the last hit

    /// A hit made by an object tagged `BulletOwnerTag` on one tagged `CollidedObjectTag`; only
    /// the player's hits on listed tags show (a tag listed twice shows twice).
    static void HitCheck(const std::string& CollidedObjectTag, const std::string& BulletOwnerTag, Vector3 hitPosition,
                         float Damage);

    void Awake() override;
    void Update() override;

private:
    void Hit();
};

}  // namespace horde
