#include "platform/window/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace horde {

namespace {
constexpr float kTau = 6.28318530718f;

/// A small deterministic noise source.
struct Noise {
    uint32_t state = 0x12345678u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

bool has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

/// Attack-then-exponential-decay envelope.
float envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float saw(float phase) { return 2.0f * (phase - std::floor(phase + 0.5f)); }

using Voice = float (*)(float t, float length, Noise& noise, float& state);

float gunshot(float t, float, Noise& n, float& lp) {
    // A crack of filtered noise over a falling thump.
    float crack = n.next() * envelope(t, 0.001f, 0.045f);
    lp += 0.35f * (crack - lp);
    float thump =
        std::sin(kTau * (55.0f * t + 60.0f * (1.0f - std::exp(-t * 30.0f)) / 30.0f)) * envelope(t, 0.002f, 0.09f);
    return 0.9f * lp + 0.6f * thump;
}

float groan(float t, float length, Noise& n, float& lp) {
    // A low, wavering sawtooth through a slow filter, swelling and dying away.
    float pitch = 85.0f + 12.0f * std::sin(kTau * 2.3f * t) - 18.0f * t / length;
    float raw = saw(pitch * t) * 0.7f + 0.3f * saw(pitch * 1.01f * t + 0.3f) + 0.08f * n.next();
    lp += 0.08f * (raw - lp);
    float env = std::sin(3.14159f * std::min(t / length, 1.0f));
    return 1.6f * lp * env;
}

float strike(float t, float, Noise& n, float& lp) {
    // A dull blow: a short low knock with a scrape of noise.
    float knock = std::sin(kTau * 90.0f * t) * envelope(t, 0.002f, 0.06f);
    float scrape = n.next() * envelope(t, 0.004f, 0.03f);
    lp += 0.2f * (scrape - lp);
    return 0.8f * knock + 0.7f * lp;
}

float beeps(float t, float length, Noise&, float&) {
    // Three short rising beeps spread over the clip.
    float slot = length / 3.0f;
    int i = std::min(static_cast<int>(t / slot), 2);
    float local = t - static_cast<float>(i) * slot;
    float on = local < std::min(0.12f, slot * 0.6f) ? 1.0f : 0.0f;
    float freq = 660.0f * std::pow(1.26f, static_cast<float>(i));
    return 0.45f * on * std::sin(kTau * freq * local) * envelope(local, 0.005f, 0.08f);
}

float horn(float t, float length, Noise&, float& lp) {
    // A low horn: two detuned saws an octave and a fifth apart, swelling then fading.
    float raw = saw(110.0f * t) + 0.6f * saw(165.2f * t) + 0.4f * saw(220.5f * t);
    lp += 0.05f * (raw - lp);
    float x = t / length;
    float env = x < 0.35f ? x / 0.35f : std::max(0.0f, 1.0f - (x - 0.35f) / 0.65f);
    return 0.9f * lp * env;
}

float fallingChord(float t, float length, Noise&, float&) {
    // A minor chord sliding down a fourth, fading out.
    float bend = std::pow(0.75f, t / length);
    float base = 220.0f * bend;
    float c = std::sin(kTau * base * t) + 0.8f * std::sin(kTau * base * 1.189f * t) +
              0.7f * std::sin(kTau * base * 1.498f * t);
    return 0.3f * c * (1.0f - t / length) * std::min(t / 0.02f, 1.0f);
}

float click(float t, float, Noise&, float&) {
    return 0.5f * std::sin(kTau * 1800.0f * t) * envelope(t, 0.0005f, 0.012f);
}

float tick(float t, float, Noise& n, float&) {
    // A short bright tick: a high blip with a grain of noise on its front.
    float blip = std::sin(kTau * 2600.0f * t) * envelope(t, 0.0005f, 0.015f);
    return 0.45f * blip + 0.2f * n.next() * envelope(t, 0.0003f, 0.004f);
}

float ping(float t, float, Noise&, float&) {
    // Two high pings a fifth apart, the second a little later, ringing out.
    float first = std::sin(kTau * 1760.0f * t) * envelope(t, 0.001f, 0.07f);
    float late = t < 0.06f ? 0.0f : std::sin(kTau * 2637.0f * (t - 0.06f)) * envelope(t - 0.06f, 0.001f, 0.08f);
    return 0.4f * first + 0.4f * late;
}

float tone(float t, float length, Noise&, float&) {
    float env = std::min(t / 0.01f, 1.0f) * std::max(0.0f, 1.0f - t / length);
    return 0.3f * std::sin(kTau * 520.0f * t) * env;
}

Voice voiceFor(std::string_view name) {
    if (has(name, "shot") || has(name, "gun") || has(name, "fire")) return gunshot;
    if (has(name, "groan") || has(name, "moan") || has(name, "growl")) return groan;
    if (has(name, "marker")) return tick;  // before "hit": a marker's tick is no blow
    if (has(name, "critical")) return ping;
    if (has(name, "strike") || has(name, "attack") || has(name, "hit") || has(name, "hurt") || has(name, "punch"))
        return strike;
    if (has(name, "countdown") || has(name, "beep")) return beeps;
    if (has(name, "wave_start") || has(name, "horn")) return horn;
    if (has(name, "wave_end") || has(name, "game_over") || has(name, "gameover")) return fallingChord;
    if (has(name, "click") || has(name, "ui")) return click;
    return tone;
}
}  // namespace

std::vector<float> synthesise(std::string_view name, float seconds, int sampleRate) {
    size_t count = std::max<size_t>(1, static_cast<size_t>(std::max(seconds, 0.0f) * static_cast<float>(sampleRate)));
    std::vector<float> out(count);
    Voice voice = voiceFor(name);
    Noise noise;
    float state = 0;
    float length = std::max(seconds, 1e-3f);
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        out[i] = std::clamp(voice(t, length, noise, state), -1.0f, 1.0f);
    }
    // A few milliseconds of fade at the end: no click when a clip stops.
    size_t fade = std::min(count, static_cast<size_t>(sampleRate / 200));
    for (size_t i = 0; i < fade; ++i) out[count - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

}  // namespace horde
