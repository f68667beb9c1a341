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
    /// Left and right gains of a voice heard from the listener.
    void gains(const VoiceSettings& s, float& left, float& right) const;

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 48000;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
    std::map<Voice, Playing> voices_;  // guarded by the device lock
    Voice last_ = 0;
    bool paused_ = false;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_;
};

}  // namespace horde
