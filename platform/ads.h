// The ads service: our own stand-in, with no network and no advertiser. An interstitial is a
// house advertisement for the game's own modes. Headless it completes at once; the window
// installs a presenter that shows it full screen until the player closes it. A scene's
// InterstitialSettings component makes it unavailable, failing or slow, for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace horde {

/// What the stand-in's interstitials do while a scene holds InterstitialSettings.
enum class InterstitialOutcome { Completes, Unavailable, Fails };

/// Tells the ads stand-in how interstitials go in this scene (set in a scene document, or with
/// an input script's `set` event). Without one, every interstitial completes at once.
class InterstitialSettings : public Component {
    HORDE_COMPONENT(InterstitialSettings)
public:
    InterstitialOutcome Outcome = InterstitialOutcome::Completes;
    /// Unscaled seconds a completing interstitial stays before it closes (0: at once).
    float CloseAfter = 0;

    /// Closes a shown interstitial after CloseAfter seconds; ends with this component's scene.
    void closeLater(std::function<void()> onClosed);

private:
    Routine CloseAfterDelay(std::function<void()> onClosed);
};

struct HouseAdvert {
    std::string headline;
    std::string body;
};

class Advertisements {
public:
    /// The shared instance (one per process, like the service it stands in for).
    static Advertisements* Instance();

    /// Traced as an `ads` record with call "Initialize"; returns at once.
    void Initialize();
    bool isInitialized() const { return initialized_; }

    /// Shows an interstitial, traced with call "ShowInterstitial", `callback` (whether
    /// `onClosed` was given) and `result`: "completed" (closed at once), "shown" (closes later,
    /// traced then as call "InterstitialClosed"), "unavailable" or "failed" (see
    /// InterstitialSettings). `onClosed`, if given, runs when it has closed, or at once when none
    /// could be shown, so a caller never waits for ever.
    void ShowInterstitial(std::function<void()> onClosed = {});

    /// Shows `advert` and calls `onClosed` once the player closes it (after closeAfterSeconds).
    using Presenter = std::function<void(const HouseAdvert& advert, std::function<void()> onClosed)>;
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    /// How long an advert stays before the player may close it, in real seconds.
    static constexpr float closeAfterSeconds = 5.0f;
    /// The adverts, shown in turn.
    static const std::vector<HouseAdvert>& houseAdverts();

private:
    bool initialized_ = false;
    size_t next_ = 0;
    Presenter presenter_;
};

}  // namespace horde

HORDE_ENUM(horde::InterstitialOutcome, "Completes", "Unavailable", "Fails");
