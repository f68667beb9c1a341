// The settings panel shared by the main menu and the pause menu: each row is a button that steps
// one of the run's settings (Application::settings()) and shows its value. Nothing is saved.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace horde {

class SettingsPanel : public Component {
    HORDE_COMPONENT(SettingsPanel)
public:
    /// The menu hidden while the panel is open and shown again when it closes (none: the panel
    /// lies over the menu).
    Ref<GameObject> ReturnTo;
    Ref<Text> SensitivityText;
    Ref<Text> InvertYText;
    Ref<Text> VolumeText;
    Ref<Text> FullscreenText;
    Ref<Text> ResolutionText;
    Ref<Text> ShadowsText;

    void Open();
    void Close();
    void NextSensitivity();
    void ToggleInvertY();
    void NextVolume();
    void ToggleFullscreen();
    void NextResolutionScale();
    void ToggleShadows();

    void OnEnable() override { refresh(); }
    /// Also follows changes made elsewhere (F11 switches fullscreen).
    void Update() override { refresh(); }

private:
    void refresh();
};

}  // namespace horde
