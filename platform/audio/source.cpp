/*
 * Turns component fields into voices on the world's audio output and remembers their ids so they
 * can be moved or cut off later. Play keeps its voice in voice_, PlayOneShot adds to oneShots_,
 * and silence() empties both. Starting a voice wakes the LateUpdate hook, which passes the
 * object's position to the held voices and goes back to sleep once no ids are held. The other
 * settings are read when a sound starts, so a later change of volume or loop does not reach a
 * voice already sounding.
 */
#include "platform/audio/source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"

namespace horde {

HORDE_REGISTER(AudioSource, Component) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.method("Play", &AudioSource::Play);
    t.method("Stop", &AudioSource::Stop);
}

HORDE_REGISTER(AudioListener, Component) {}

VoiceSettings AudioSource::settings(float volumeScale) const {
    VoiceSettings s;
    // With volume 0.5 and scale 3 this gives 1.5: the source's volume is capped at 1, the scale
    // has no upper limit.
    s.volume = Mathf::Clamp01(volume) * std::max(0.0f, volumeScale);
    s.loop = loop;
    s.spatialBlend = Mathf::Clamp01(spatialBlend);
    s.position = transform().position();
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    return s;
}

void AudioSource::Play() {
    if (!clip) return;
    AudioSystem& audio = AudioSystem::current();
    if (voice_) audio.output().stop(voice_);
    voice_ = audio.output().play(clip, settings(1));
    if (voice_) World::current().setHookAsleep(*this, kLateUpdateHook, false);
    audio.trace("play", gameObject()->path(), clip);
}

void AudioSource::PlayOneShot(const AudioClip& shot, float volumeScale) {
    if (!shot) return;
    AudioSystem& audio = AudioSystem::current();
    // Ids of finished one-shots are dropped here, so the list does not grow with every shot fired.
    std::erase_if(oneShots_, [&](AudioOutput::Voice v) { return !audio.output().playing(v); });
    VoiceSettings s = settings(volumeScale);
    // A one-shot must end by itself even when the source's own clip loops.
    s.loop = false;
    if (AudioOutput::Voice v = audio.output().play(shot, s)) {
        oneShots_.push_back(v);
        World::current().setHookAsleep(*this, kLateUpdateHook, false);
    }
    audio.trace("oneshot", gameObject()->path(), shot, {{"volume", s.volume}});
}

// Writes no trace record: Stop adds one, OnDisable does not.
void AudioSource::silence() {
    AudioOutput& out = AudioSystem::current().output();
    if (voice_) out.stop(voice_);
    for (AudioOutput::Voice v : oneShots_) out.stop(v);
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::Stop() {
    silence();
    AudioSystem::current().trace("stop", gameObject()->path(), clip);
}

bool AudioSource::isPlaying() const { return voice_ && AudioSystem::current().output().playing(voice_); }

void AudioSource::PlayClipAtPoint(const AudioClip& clip, Vector3 position, float volume) {
    if (!clip) return;
    AudioSystem& audio = AudioSystem::current();
    VoiceSettings s;
    s.volume = std::max(0.0f, volume);
    s.spatialBlend = 1;
    s.position = position;
    // The voice id is dropped, so no source can stop or move this sound afterwards.
    audio.output().play(clip, s);
    audio.trace("oneshot", "", clip,
                {{"volume", s.volume}, {"position", Value::Array{position.x, position.y, position.z}}});
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { silence(); }

void AudioSource::LateUpdate() {
    if (!voice_ && oneShots_.empty()) {
        // Nothing sounds: the pass leaves this source out until it plays again.
        World::current().setHookAsleep(*this, kLateUpdateHook, true);
        return;
    }
    // A flat source has no place to follow.
    if (spatialBlend <= 0) return;
    AudioOutput& out = AudioSystem::current().output();
    Vector3 p = transform().position();
    if (voice_) out.move(voice_, p);
    for (AudioOutput::Voice v : oneShots_) out.move(v, p);
}

void AudioListener::setPause(bool paused) { AudioSystem::current().setPaused(paused); }

bool AudioListener::pause() { return AudioSystem::current().paused(); }

void AudioListener::OnEnable() { AudioSystem::current().add(*this); }

void AudioListener::OnDisable() { AudioSystem::current().remove(*this); }

}  // namespace horde
