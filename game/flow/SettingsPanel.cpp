/*
 * Steps the run's settings from buttons and writes their current values into the row labels. The
 * panel holds no copy of a setting: each handler changes Application::settings() directly and then
 * calls refresh, which rebuilds the labels from there. Open and Close swap the panel with the menu
 * in ReturnTo.
 */
#include "game/flow/SettingsPanel.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "platform/application.h"

namespace horde {

HORDE_REGISTER(SettingsPanel, Component) {
    t.field("ReturnTo", &SettingsPanel::ReturnTo);
    t.field("SensitivityText", &SettingsPanel::SensitivityText);
    t.field("InvertYText", &SettingsPanel::InvertYText);
    t.field("VolumeText", &SettingsPanel::VolumeText);
    t.field("FullscreenText", &SettingsPanel::FullscreenText);
    t.field("ResolutionText", &SettingsPanel::ResolutionText);
    t.field("ShadowsText", &SettingsPanel::ShadowsText);
    t.method("Open", &SettingsPanel::Open);
    t.method("Close", &SettingsPanel::Close);
    t.method("NextSensitivity", &SettingsPanel::NextSensitivity);
    t.method("ToggleInvertY", &SettingsPanel::ToggleInvertY);
    t.method("NextVolume", &SettingsPanel::NextVolume);
    t.method("ToggleFullscreen", &SettingsPanel::ToggleFullscreen);
    t.method("NextResolutionScale", &SettingsPanel::NextResolutionScale);
    t.method("ToggleShadows", &SettingsPanel::ToggleShadows);
}

namespace {

/// The step after `value` in `steps` (ascending), wrapping round to the first.
float nextStep(float value, std::initializer_list<float> steps) {
    // The margin keeps a value that is a hair below a step from being answered with that same
    // step. With the sensitivity steps, 1 gives 1.5, an unlisted 0.6 gives 0.75, and 3 finds
    // nothing larger and wraps to 0.25. The list must not be empty, since its first entry is the
    // fallback.
    for (float s : steps)
        if (s > value + 1e-4f) return s;
    return *steps.begin();
}

void write(const Ref<Text>& text, const char* label, const std::string& value) {
    if (Text* t = text.get()) t->setText(std::string(label) + " " + value);
}

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

// Rounded rather than cut, so a fraction stored slightly low does not lose a point: 0.75 gives
// "75%".
std::string percent(float fraction) { return std::to_string(static_cast<int>(std::lround(fraction * 100))) + "%"; }

}  // namespace

void SettingsPanel::Open() {
    if (GameObject* menu = ReturnTo.get()) menu->SetActive(false);
    // Activating the object also runs OnEnable, so the labels are already current when the panel
    // appears.
    gameObject()->SetActive(true);
}

void SettingsPanel::Close() {
    gameObject()->SetActive(false);
    if (GameObject* menu = ReturnTo.get()) menu->SetActive(true);
}

void SettingsPanel::NextSensitivity() {
    // A reference into the shared settings, so the assignment below changes the setting itself.
    float& s = Application::settings().mouseSensitivity;
    s = nextStep(s, {0.25f, 0.5f, 0.75f, 1, 1.5f, 2, 3});
    refresh();
}

void SettingsPanel::ToggleInvertY() {
    Application::settings().invertY = !Application::settings().invertY;
    refresh();
}

void SettingsPanel::NextVolume() {
    float& v = Application::settings().masterVolume;
    // Full volume is the last step, so the next press goes from 1 to 0, which is silence.
    v = nextStep(v, {0, 0.25f, 0.5f, 0.75f, 1});
    refresh();
}

void SettingsPanel::ToggleFullscreen() {
    Application::settings().fullscreen = !Application::settings().fullscreen;
    refresh();
}

void SettingsPanel::NextResolutionScale() {
    float& r = Application::settings().resolutionScale;
    r = nextStep(r, {0.5f, 0.75f, 1});
    refresh();
}

void SettingsPanel::ToggleShadows() {
    Application::settings().shadows = !Application::settings().shadows;
    refresh();
}

// Runs every frame through Update as well as after each press, so it must only read the settings
// and never change them.
void SettingsPanel::refresh() {
    const RunSettings& s = Application::settings();
    char sensitivity[16];
    std::snprintf(sensitivity, sizeof sensitivity, "%.2fx", s.mouseSensitivity);
    write(SensitivityText, "MOUSE SENSITIVITY", sensitivity);
    write(InvertYText, "INVERT Y", onOff(s.invertY));
    write(VolumeText, "VOLUME", percent(s.masterVolume));
    write(FullscreenText, "FULLSCREEN", onOff(s.fullscreen));
    write(ResolutionText, "RESOLUTION", percent(s.resolutionScale));
    write(ShadowsText, "SHADOWS", onOff(s.shadows));
}

}  // namespace horde
