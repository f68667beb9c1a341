/*
 * Counts down the remaining seconds of voices that do not loop, so playing() can answer without a
 * device.
 */
#include "platform/audio/output.h"

namespace horde {

AudioOutput::Voice HeadlessAudioOutput::play(const AudioClip& clip, const VoiceSettings& settings) {
    if (!clip) return 0;
    // Zero means no voice, so a wrapped counter skips it.
    if (++last_ == 0) ++last_;
    voices_[last_] = {clip.length, settings.loop};
    return last_;
}

void HeadlessAudioOutput::advance(double seconds) {
    if (paused_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Playing& p = it->second;
        if (!p.loop) p.remaining -= seconds;
        it = !p.loop && p.remaining <= 0 ? voices_.erase(it) : std::next(it);
    }
}

}  // namespace horde
