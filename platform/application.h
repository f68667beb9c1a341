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

}  // namespace horde

namespace horde::Application {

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
