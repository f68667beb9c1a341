// Audio sources (sounds that come from an object) and the listener (the ears, and the global
// pause). Every play, one-shot, stop and pause is traced as an `audio` record.
#pragma once

#include <vector>

#include "platform/audio/clip.h"
#include "platform/audio/output.h"
#include "platform/engine.h"

namespace horde {

class AudioSource : public Component {
    HORDE_COMPONENT(AudioSource)
public:
    AudioClip clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled
    float spatialBlend = 0;   // 0 flat, 1 placed at the object
    float minDistance = 1;    // metres of full volume
    float maxDistance = 500;

    /// Plays `clip` from its start (cutting off a previous play of it).
    void Play();
    /// Plays `clip` once on top of whatever the source is playing, at volume × volumeScale.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    /// Cuts off everything the source is playing, one-shots included.
    void Stop();
    /// Whether `clip` started by Play is still sounding (one-shots do not count).
    bool isPlaying() const;

    /// Plays a clip once at a point of the world, from no object.
    static void PlayClipAtPoint(const AudioClip& clip, Vector3 position, float volume = 1);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    VoiceSettings settings(float volumeScale) const;
    void silence();
    AudioOutput::Voice voice_ = 0;
    std::vector<AudioOutput::Voice> oneShots_;
};

class AudioListener : public Component {
    HORDE_COMPONENT(AudioListener)
public:
    /// The global pause of the running world: every sound holds until it is cleared. It stays
    /// through scene changes.
    static void setPause(bool paused);
    static bool pause();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace horde
