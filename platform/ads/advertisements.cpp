#include "platform/ads.h"

#include "platform/engine/world.h"

namespace horde {

static void traceCall(const char* call) {
    World& w = World::current();
    if (w.tracing()) w.trace("ads", {{"call", call}});
}

Advertisements* Advertisements::Instance() {
    static Advertisements instance;
    return &instance;
}

const std::vector<HouseAdvert>& Advertisements::houseAdverts() {
    static const std::vector<HouseAdvert> adverts = {
        {"WAVE SURVIVAL", "Hold out against ever larger hordes. How many waves can you survive?"},
        {"BOSS WAVE", "One wave, one giant. Bring every bullet you have."},
        {"LEVEL OBJECTIVES", "Clear the zombies of each level and push on to the next."},
    };
    return adverts;
}

void Advertisements::Initialize() {
    traceCall("Initialize");
    initialized_ = true;
}

void Advertisements::ShowInterstitial(std::function<void()> onClosed) {
    traceCall("ShowInterstitial");
    const HouseAdvert& advert = houseAdverts()[next_++ % houseAdverts().size()];
    if (presenter_) {
        presenter_(advert, std::move(onClosed));
        return;
    }
    if (onClosed) onClosed();
}

}  // namespace horde
