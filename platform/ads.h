// The ads service: our own stand-in, with no network and no advertiser. An interstitial is a
// house advertisement for the game's own modes. Headless it completes at once; the window
// installs a presenter that shows it full screen until the player closes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace horde {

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

    /// Shows an interstitial (traced with call "ShowInterstitial"). `onClosed`, if given, runs
    /// when the player has closed it: at once without a presenter.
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
