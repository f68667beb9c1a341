// Where sound goes. The world plays through one AudioOutput: headless it is HeadlessAudioOutput
// (which only keeps time, so that isPlaying() answers as it would with a device); the window
// installs a sound device in its place with AudioSystem::setOutput.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/audio/clip.h"
#include "platform/engine/math.h"

namespace horde {

struct VoiceSettings {
    float volume = 1;  // 0..1 for sources; one-shot scales may go above
    bool loop = false;
    float spatialBlend = 0;  // 0 flat, 1 fully placed at `position`
    Vector3 position;
    float minDistance = 1;
    float maxDistance = 500;
};

class AudioOutput {
public:
    using Voice = uint32_t;  // 0 is no voice
    virtual ~AudioOutput() = default;
    /// Starts a clip from its beginning.
    virtual Voice play(const AudioClip& clip, const VoiceSettings& settings) = 0;
    virtual void stop(Voice voice) = 0;
    /// True until the clip has played out (never, for a loop) or the voice was stopped.
    virtual bool playing(Voice voice) const = 0;
    virtual void move(Voice /*voice*/, Vector3 /*position*/) {}
    virtual void setListener(Vector3 /*position*/, Quaternion /*rotation*/) {}
    /// The global pause: voices hold their place until resumed.
    virtual void setPaused(bool paused) = 0;
    /// Once a frame, with the frame's unscaled duration (sound runs in real time).
    virtual void advance(double /*unscaledSeconds*/) {}
};

/// No device: voices last as long as their clips, in unscaled time.
class HeadlessAudioOutput final : public AudioOutput {
public:
    Voice play(const AudioClip& clip, const VoiceSettings& settings) override;
    void stop(Voice voice) override { voices_.erase(voice); }
    bool playing(Voice voice) const override { return voices_.count(voice) != 0; }
    void setPaused(bool paused) override { paused_ = paused; }
    void advance(double seconds) override;

private:
    struct Playing {
        double remaining;
        bool loop;
    };
    std::unordered_map<Voice, Playing> voices_;
    Voice last_ = 0;
    bool paused_ = false;
};

}  // namespace horde
