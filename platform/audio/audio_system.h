// The audio's share of each world: the output sound goes through, the global pause, and the
// `audio` trace records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/output.h"
#include "platform/engine.h"

namespace horde {

class AudioListener;

class AudioSystem final : public System {
public:
    AudioSystem();
    /// The running world's audio.
    static AudioSystem& current();

    AudioOutput& output() { return *output_; }
    /// Replaces the output (the window's sound device); sounds already playing are dropped.
    void setOutput(std::unique_ptr<AudioOutput> output);

    bool paused() const { return paused_; }
    void setPaused(bool paused);

    /// Writes an `audio` record: event, object (a path, "" for none), clip, then `extra`.
    void trace(const char* event, const std::string& object, const AudioClip& clip, Value::Object extra = {});

    void render() override;  // the clock and the listener's place

    // Kept by the listeners themselves.
    void add(AudioListener& l) { listeners_.push_back(&l); }
    void remove(AudioListener& l) { std::erase(listeners_, &l); }

private:
    std::vector<AudioListener*> listeners_;  // enabled ones; the first is the ears
    std::unique_ptr<AudioOutput> output_;
    bool paused_ = false;
};

}  // namespace horde
