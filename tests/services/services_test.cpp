// The ads and analytics stand-ins and opening addresses.
#include <gtest/gtest.h>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

// With no presenter set, the callback runs inside ShowInterstitial, so no frame is played before
// the count is checked. The second call shows that the callback may be left out.
TEST(Ads, AnInterstitialCompletesAtOnceWithoutAPresenter) {
    SceneFixture f;
    int closed = 0;
    Advertisements::Instance()->Initialize();
    Advertisements::Instance()->ShowInterstitial([&] { ++closed; });
    Advertisements::Instance()->ShowInterstitial();
    Analytics::Initialize();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Advertisements::Instance()->isInitialized());
    std::vector<std::string> calls;
    // Log records are skipped, so messages written along the way do not disturb the expected list
    // of calls. What remains must match in order across both services.
    for (const Value& r : f.records())
        if (r.find("kind")->asString() != "log")
            calls.push_back(r.find("kind")->asString() + " " + r.find("call")->asString());
    EXPECT_EQ(calls, (std::vector<std::string>{"ads Initialize", "ads ShowInterstitial", "ads ShowInterstitial",
                                               "analytics Initialize"}));
}

TEST(Ads, APresenterShowsHouseAdvertsInTurnAndClosesThemLater) {
    SceneFixture f;
    std::vector<std::string> headlines;
    std::function<void()> close;
    // The presenter stores the callback instead of calling it, as a panel waiting for the player
    // would. Each advert overwrites the one before, so only the last callback is run below.
    Advertisements::Instance()->setPresenter([&](const HouseAdvert& ad, std::function<void()> onClosed) {
        headlines.push_back(ad.headline);
        close = std::move(onClosed);
    });
    bool closed = false;
    // One show more than there are adverts: with three adverts the fourth show has to bring back
    // the first headline.
    for (size_t i = 0; i < Advertisements::houseAdverts().size() + 1; ++i)
        Advertisements::Instance()->ShowInterstitial([&] { closed = true; });
    // The presenter holds references to this test's local variables, so it is removed before they
    // go out of scope.
    Advertisements::Instance()->setPresenter({});
    EXPECT_FALSE(closed);
    close();
    EXPECT_TRUE(closed);
    ASSERT_EQ(headlines.size(), Advertisements::houseAdverts().size() + 1);
    EXPECT_EQ(headlines.back(), headlines.front());
    EXPECT_NE(headlines[0], headlines[1]);
}

TEST(Ads, SettingsMakeInterstitialsSlowUnavailableOrFailingAndCallersNeverWaitForEver) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [{"name": "Ads", "components": [
        {"type": "InterstitialSettings", "Outcome": "Completes", "CloseAfter": 0.5}]}]})"))
        << f.lastError();
    auto* settings = f.find("/Ads")->GetComponent<InterstitialSettings>();
    int closed = 0;
    Advertisements::Instance()->ShowInterstitial([&] { ++closed; });
    // CloseAfter is 0.5 s: at 0.45 s the callback must still be outstanding, and the next 0.1 s
    // carries the clock past it to 0.55 s.
    f.simulate(0.45);
    EXPECT_EQ(closed, 0);
    f.simulate(0.1);
    EXPECT_EQ(closed, 1);
    // No time is simulated in this loop, so both callbacks must come from within the call itself,
    // raising the count from 1 to 3. Changing Outcome on the loaded component takes effect at the
    // next show.
    for (InterstitialOutcome outcome : {InterstitialOutcome::Unavailable, InterstitialOutcome::Fails}) {
        settings->Outcome = outcome;
        Advertisements::Instance()->ShowInterstitial([&] { ++closed; });
    }
    EXPECT_EQ(closed, 3);  // at once: nothing was shown
    std::vector<std::string> calls;
    // Each record becomes one line made of the call, then its result and a note about the callback
    // where those fields exist. InterstitialClosed has neither and stays a bare name.
    for (const Value& r : f.records("ads")) {
        std::string c = r.find("call")->asString();
        if (const Value* result = r.find("result")) c += std::string(" ") + result->asString();
        if (const Value* callback = r.find("callback")) c += callback->asBool() ? " with callback" : "";
        calls.push_back(c);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowInterstitial shown with callback", "InterstitialClosed",
                                               "ShowInterstitial unavailable with callback",
                                               "ShowInterstitial failed with callback"}));
}

TEST(OpenURL, OnlyWebAndStoreAddressesReachTheOpener) {
    SceneFixture f;
    std::vector<std::string> opened;
    // The replacement opener only notes the address, so nothing is started on the desktop. It
    // captures a local by reference and is cleared before the test ends.
    Application::setOpener([&](const std::string& url) { opened.push_back(url); });
    const std::vector<std::string> allowed = {"https://store.example/apps?id=a&b=c;d", "http://example.com",
                                              "market://details?id=games.horde", "HTTPS://EXAMPLE.COM"};
    const std::vector<std::string> refused = {"",
                                              "store.example/apps",
                                              "javascript:alert(1)",
                                              "file:///etc/passwd",
                                              "ftp://example.com",
                                              "-https://x",
                                              "https",
                                              ":https://x",
                                              "https://x\n--help",
                                              std::string("https://x\0y", 11)};
    for (const auto& url : allowed) Application::OpenURL(url);
    for (const auto& url : refused) Application::OpenURL(url);
    Application::setOpener({});
    // Equality covers three things: every allowed address arrived, unchanged and in order, and
    // none of the refused ones did. The upper-case address must keep its case.
    EXPECT_EQ(opened, allowed);
    ASSERT_EQ(f.records("url").size(), allowed.size());
    EXPECT_EQ(f.records("url")[0].find("url")->asString(), allowed[0]);
    // One warning for each refused address; a warning about an allowed one would upset the count.
    EXPECT_EQ(f.logs(LogLevel::Warning).size(), refused.size());
}
