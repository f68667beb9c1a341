// The sound device: a small mixer on SDL audio behind the audio platform's AudioOutput. Voices
// are placed against the listener (distance attenuation and stereo panning by spatial blend) and
// all hold together under the global pause. Clips are synthesised once, when the device opens.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/output.h"

namespace horde {

struct StereoGain {
    float left = 0, right = 0;
};

/// How loud a voice is in each ear of a listener at `position` facing `rotation`: its volume,
/// inverse-distance attenuation beyond `minDistance` fading to silence at `maxDistance`, and
/// constant-power panning, the last two by `spatialBlend`.
StereoGain placeVoice(const VoiceSettings& voice, Vector3 position, Quaternion rotation);

class SoundDevice final : public AudioOutput {
public:
    /// Opens the default device; nullptr with `error` set when there is none.
    static std::unique_ptr<SoundDevice> open(std::string& error);
    ~SoundDevice() override;

    Voice play(const AudioClip& clip, const VoiceSettings& settings) override;
    void stop(Voice voice) override;
    bool playing(Voice voice) const override;
    void move(Voice voice, Vector3 position) override;
    void setListener(Vector3 position, Quaternion rotation) override;
    void setPaused(bool paused) override;
    /// Scales everything the device plays (the player's master volume, 0..1).
    void setMasterVolume(float volume);
    int voiceCount() const;

private:
    struct Playing {
        std::shared_ptr<const std::vector<float>> samples;
        size_t cursor = 0;
        VoiceSettings settings;
    };
    SoundDevice() = default;
    static void callback(void* self, Uint8* stream, int bytes);
    void mix(float* out, int frames);
    std::shared_ptr<const std::vector<float>> samplesFor(const AudioClip& clip);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 48000;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
    std::map<Voice, Playing> voices_;  // guarded by the device lock
    Voice last_ = 0;
    bool paused_ = false;
    float master_ = 1;  // guarded by the device lock
    Vector3 listenerPosition_;
    Quaternion listenerRotation_;
};

}  // namespace horde
