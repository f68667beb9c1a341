/*
 * Decides how an interstitial request ends and traces each step. ShowInterstitial takes the
 * outcome from the scene's settings, then either runs the callback at once or wraps it for the
 * presenter or the settings' coroutine to run later. The single process-wide instance holds the
 * presenter and the advert counter, so the rotation carries on across scenes.
 */
#include "platform/ads.h"

#include "platform/engine/world.h"

namespace horde {

HORDE_REGISTER(InterstitialSettings, Component) {
    t.field("Outcome", &InterstitialSettings::Outcome);
    t.field("CloseAfter", &InterstitialSettings::CloseAfter);
    t.note(
        "How the ads stand-in's interstitials go in this scene: Completes (after CloseAfter unscaled seconds), "
        "Unavailable or Fails.");
}

void InterstitialSettings::closeLater(std::function<void()> onClosed) {
    StartCoroutine(CloseAfterDelay(std::move(onClosed)));
}

// The callback is taken by value so that it lives in the coroutine through the wait.
Routine InterstitialSettings::CloseAfterDelay(std::function<void()> onClosed) {
    co_await WaitForSecondsRealtime(CloseAfter);
    onClosed();
}

static void traceCall(const char* call) {
    World& w = World::current();
    if (w.tracing()) w.trace("ads", {{"call", call}});
}

static void traceShow(bool callback, const char* result) {
    World& w = World::current();
    if (w.tracing()) w.trace("ads", {{"call", "ShowInterstitial"}, {"callback", callback}, {"result", result}});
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
    // Noted before onClosed is moved from, as the trace needs it.
    const bool callback = static_cast<bool>(onClosed);
    auto* settings = World::current().FindObjectOfType<InterstitialSettings>();
    const InterstitialOutcome outcome = settings ? settings->Outcome : InterstitialOutcome::Completes;
    if (outcome != InterstitialOutcome::Completes) {
        traceShow(callback, outcome == InterstitialOutcome::Unavailable ? "unavailable" : "failed");
        if (onClosed) onClosed();
        return;
    }
    // A presenter makes the close late whatever CloseAfter says.
    const bool later = presenter_ || (settings && settings->CloseAfter > 0);
    traceShow(callback, later ? "shown" : "completed");
    if (!later) {
        if (onClosed) onClosed();
        return;
    }
    // Wrapped so that the closing is traced even when the caller gave no callback; the wrapper
    // itself is never empty, so it can be called unchecked.
    auto closed = [onClosed = std::move(onClosed)] {
        traceCall("InterstitialClosed");
        if (onClosed) onClosed();
    };
    // With three adverts the counter picks 0, 1, 2, then 0 again; requests that end at once do not
    // advance it.
    const HouseAdvert& advert = houseAdverts()[next_++ % houseAdverts().size()];
    // Without a presenter, `later` can only be true through settings, so the pointer is not null
    // here.
    if (presenter_) presenter_(advert, std::move(closed));
    else settings->closeLater(std::move(closed));
}

}  // namespace horde
