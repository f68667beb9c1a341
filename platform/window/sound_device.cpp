/*
 * Mixes mono clips into one stereo float stream on SDL's audio thread. Calls from the game edit
 * the voice map, listener, pause flag and master volume under the device lock, which SDL also
 * holds while it runs the callback. The callback moves each voice's cursor and drops voices that
 * have ended. Opening looks for a sound output, starts SDL audio, opens the device, synthesises
 * the catalogue at the rate obtained and then lets the callback run.
 */
#include "platform/window/sound_device.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/window/synth.h"

namespace horde {

namespace {
/// Holds the device lock for a scope: the callback never sees a half-changed voice list.
struct DeviceLock {
    SDL_AudioDeviceID id;
    explicit DeviceLock(SDL_AudioDeviceID d) : id(d) { SDL_LockAudioDevice(id); }
    ~DeviceLock() { SDL_UnlockAudioDevice(id); }
};
/// Whether any sound server or card could answer. Asking ALSA when there is none prints a page
/// of its own errors to the console (machines without sound: servers, Xvfb, containers).
bool anySoundOutput() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (driver && *driver) return true;  // asked for by name: let it try
    const char* pulse = SDL_getenv("PULSE_SERVER");
    if (pulse && *pulse) return true;
    // With an error code, exists() answers false instead of throwing, for instance on a directory
    // that may not be read.
    std::error_code ec;
    if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(runtime) / socket, ec)) return true;
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return false;  // no ALSA in the kernel
    std::string first;
    std::getline(cards, first);
    return first.find("no soundcards") == std::string::npos;
}
}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(std::string& error) {
    if (!anySoundOutput()) {
        error = "no sound card or sound server";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Made only once the subsystem has started, because the destructor stops it unconditionally.
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<SoundDevice> d(new SoundDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundDevice::callback;
    // SDL keeps this raw address. Moving the unique_ptr leaves the object where it is, so the
    // address holds until the destructor closes the device.
    want.userdata = d.get();
    // Only the rate may differ from the request; SDL converts the rest, so mix() can count on
    // interleaved stereo floats.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->device_ == 0) {
        error = SDL_GetError();
        return nullptr;  // the destructor stops the subsystem again
    }
    d->rate_ = have.freq;
    for (const ClipInfo& c : clipCatalogue())
        d->clips_[c.name] = std::make_shared<const std::vector<float>>(synthesise(c.name, c.length, d->rate_));
    // SDL opens devices paused; 0 starts the callback.
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

SoundDevice::~SoundDevice() {
    // Closing comes first, so the callback can no longer run when the members are destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);  // balances open()'s start of it
}

// The cache goes by name alone: a later clip with the same name gets the samples of the first,
// whatever its length. The callback does not touch clips_, so synthesis runs without holding up
// the audio thread.
std::shared_ptr<const std::vector<float>> SoundDevice::samplesFor(const AudioClip& clip) {
    auto it = clips_.find(clip.name);
    if (it != clips_.end()) return it->second;
    auto made = std::make_shared<const std::vector<float>>(synthesise(clip.name, clip.length, rate_));
    clips_[clip.name] = made;
    return made;
}

AudioOutput::Voice SoundDevice::play(const AudioClip& clip, const VoiceSettings& settings) {
    if (!clip) return 0;
    Playing p;
    p.samples = samplesFor(clip);
    p.settings = settings;
    DeviceLock lock(device_);
    // 0 means no voice, so the counter skips it.
    Voice v = ++last_;
    if (v == 0) v = ++last_;
    voices_[v] = std::move(p);
    return v;
}

void SoundDevice::stop(Voice voice) {
    DeviceLock lock(device_);
    voices_.erase(voice);
}

// Turns false once mix() has dropped a finished voice; voices held by a pause still count.
bool SoundDevice::playing(Voice voice) const {
    DeviceLock lock(device_);
    return voices_.count(voice) != 0;
}

int SoundDevice::voiceCount() const {
    DeviceLock lock(device_);
    return static_cast<int>(voices_.size());
}

void SoundDevice::move(Voice voice, Vector3 position) {
    DeviceLock lock(device_);
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.position = position;
}

void SoundDevice::setListener(Vector3 position, Quaternion rotation) {
    DeviceLock lock(device_);
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void SoundDevice::setPaused(bool paused) {
    DeviceLock lock(device_);
    paused_ = paused;
}

void SoundDevice::setMasterVolume(float volume) {
    // A NaN would spread to every sample, so values that are not finite fall back to full volume.
    volume = std::isfinite(volume) ? Mathf::Clamp01(volume) : 1.0f;
    if (volume == master_) return;
    DeviceLock lock(device_);
    master_ = volume;
}

// With minDistance 2 and maxDistance 20, a fully spatial voice 4 away plays at 2/4 = 0.5; at 19
// the fade halves 2/19 to about 0.05. A blend of 0 ignores position altogether.
StereoGain placeVoice(const VoiceSettings& s, Vector3 listener, Quaternion rotation) {
    float volume = std::max(s.volume, 0.0f);
    float blend = Mathf::Clamp01(s.spatialBlend);
    float attenuation = 1, pan = 0;
    if (blend > 0) {
        Vector3 d = s.position - listener;
        float dist = d.magnitude();
        float minD = std::max(s.minDistance, 0.01f), maxD = std::max(s.maxDistance, minD);
        // Inverse distance beyond the full-volume radius, faded to silence over the last tenth
        // before the far limit.
        attenuation = dist <= minD ? 1.0f : minD / dist;
        attenuation *= Mathf::Clamp01((maxD - dist) / std::max(maxD * 0.1f, 1e-3f));
        if (dist > 1e-4f) pan = Vector3::Dot(d / dist, rotation * Vector3::right());
    }
    float gain = volume * Mathf::Lerp(1.0f, attenuation, blend);
    // The factor of root two gives each ear a gain of 1 at pan 0; at pan 1 the left is silent and
    // the right gets 1.41.
    float angle = (pan * blend + 1.0f) * 0.25f * Mathf::PI;  // -1 left .. 1 right, constant power
    return {gain * std::cos(angle) * 1.41421356f, gain * std::sin(angle) * 1.41421356f};
}

void SoundDevice::callback(void* self, Uint8* stream, int bytes) {
    static_cast<SoundDevice*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Takes no lock itself, since SDL already holds it here. While paused it leaves silence and
// unmoved cursors, so voices resume where they stopped.
void SoundDevice::mix(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    if (paused_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Playing& p = it->second;
        StereoGain g = placeVoice(p.settings, listenerPosition_, listenerRotation_);
        float left = g.left, right = g.right;
        const std::vector<float>& s = *p.samples;
        for (int f = 0; f < frames; ++f) {
            if (p.cursor >= s.size()) {
                if (!p.settings.loop) break;
                // synthesise() returns at least one sample, so the read after this wrap stays in
                // range.
                p.cursor = 0;
            }
            float v = s[p.cursor++];
            out[f * 2] += v * left;
            out[f * 2 + 1] += v * right;
        }
        if (!p.settings.loop && p.cursor >= s.size()) it = voices_.erase(it);
        else ++it;
    }
    // A soft limiter keeps a crowd of groans from clipping.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]) * master_;
}

}  // namespace horde
