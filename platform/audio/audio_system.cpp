/*
 * Keeps one output per world, steps its clock each render and carries the global pause across
 * output changes. Sources reach it through current(), and the pause flag lives here, not in the
 * output, so a newly installed device can be brought to the same state.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/source.h"

namespace horde {

HORDE_SYSTEM(AudioSystem);

AudioSystem::AudioSystem() : output_(std::make_unique<HeadlessAudioOutput>()) {}

AudioSystem& AudioSystem::current() {
    if (auto* a = World::current().system<AudioSystem>()) return *a;
    static AudioSystem detached;  // a world made before audio registered (static initialisers)
    return detached;
}

void AudioSystem::setOutput(std::unique_ptr<AudioOutput> output) {
    output_ = output ? std::move(output) : std::make_unique<HeadlessAudioOutput>();
    output_->setPaused(paused_);
}

void AudioSystem::setPaused(bool paused) {
    // Setting the same state again neither reaches the output nor writes a second record.
    if (paused == paused_) return;
    paused_ = paused;
    output_->setPaused(paused);
    World& w = World::current();
    if (w.tracing()) w.trace("audio", {{"event", paused ? "pause_all" : "resume_all"}});
}

void AudioSystem::trace(const char* event, const std::string& object, const AudioClip& clip, Value::Object extra) {
    World& w = World::current();
    if (!w.tracing()) return;
    Value::Object rec{{"event", event}, {"object", object}, {"clip", clip.name}};
    for (auto& m : extra) rec.push_back(std::move(m));
    w.trace("audio", std::move(rec));
}

void AudioSystem::render() {
    World& w = World::current();
    output_->advance(w.time().unscaledDeltaTime);
    // Without a listener the output is told nothing new about the ears.
    if (!listeners_.empty()) {
        const Transform& ears = listeners_.front()->transform();
        output_->setListener(ears.position(), ears.rotation());
    }
}

}  // namespace horde
