// The application platform: handing addresses to the system, and quitting.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace horde {

/// A Quit button's target: scenes bind a button's click to `Quit`.
class ApplicationQuit : public Component {
    HORDE_COMPONENT(ApplicationQuit)
public:
    void Quit();
};

/// Where a scene hears that the player left the game's window (it lost the focus, or was
/// minimised): scenes bind `onFocusLost` to their pause, so that play stops while nobody is at
/// the controls. The window calls `FocusLost` on every one; `horde sim` scripts call it by name.
class ApplicationFocus : public Component {
    HORDE_COMPONENT(ApplicationFocus)
public:
    Event onFocusLost;
    void FocusLost() { onFocusLost.Invoke(); }
};

/// The player's settings for this run: they start at these defaults with every world and are
/// never saved or read from a file. The settings panel changes them; the camera controller, the
/// sound device and the window read them every frame. The dump shows them as `settings`.
struct RunSettings {
    float mouseSensitivity = 1;  // times the scene's own camera sensitivity
    bool invertY = false;        // flips the scene's own vertical look
    float masterVolume = 1;      // 0..1, all sound
    bool fullscreen = false;     // the window fills the screen
    float resolutionScale = 1;   // the world is drawn at this fraction of the window's pixels
    bool shadows = true;         // the sun casts its shadow map
};

}  // namespace horde

namespace horde::Application {

/// The running world's settings (defaults where no world runs).
RunSettings& settings();

/// Ends the game after this frame (the window closes, `horde sim` ends the run with exit 0);
/// logged as "Quit requested".
void Quit();

/// Tells every ApplicationFocus of the running world that the window lost the focus.
void focusLost();

/// Hands `url` to the opener when its scheme is https, http or market (traced as a `url`
/// record); any other address is refused with a warning in the log.
void OpenURL(const std::string& url);

/// Whether OpenURL passes this address on: its scheme, in any case, is https, http or market,
/// and it holds no control characters.
bool isOpenableAddress(std::string_view url);

/// What receives the addresses OpenURL passes on. By default nothing is launched (headless
/// runs and tests); the window installs openWithSystem.
using Opener = std::function<void(const std::string& url)>;
void setOpener(Opener opener);

/// Starts the desktop's opener (xdg-open) with the address as its one argument: no shell
/// reads it. A failure to start is logged as a warning.
void openWithSystem(const std::string& url);

}  // namespace horde::Application
