// The window's interstitial: a full-screen panel over the scene that can be closed only after
// its wait, by a click or the keyboard, and that then calls back.
#include <gtest/gtest.h>

#include "platform/ads.h"
#include "platform/ads/advert_overlay.h"
#include "platform/ui.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

TEST(AdvertOverlay, ShowsTheAdvertOverTheMenuAndClosesOnlyAfterItsWait) {
    SceneFixture f;
    ASSERT_TRUE(f.loadScene(1)) << f.lastError();
    f.frames(1);
    Advertisements::Instance()->setPresenter(presentAdvertOverlay);
    int closed = 0;
    Advertisements::Instance()->ShowInterstitial([&] { ++closed; });
    Advertisements::Instance()->setPresenter({});
    f.frames(1);
    GameObject* advert = f.find("/Advert");
    ASSERT_TRUE(advert);
    const std::string headline = advert->transform().Find("Headline")->gameObject().GetComponent<Text>()->text;
    EXPECT_FALSE(headline.empty());
    GameObject* close = f.find("/Advert/CloseButton");
    EXPECT_FALSE(close->activeSelf());
    tap(f, "Return");
    EXPECT_TRUE(f.records("url").empty()) << "the menu under the advert takes no keys";
    Time::setTimeScale(0);  // the wait is real time
    f.simulate(4.8);
    EXPECT_FALSE(close->activeSelf());
    advert->GetComponent<AdvertOverlay>()->Close();
    EXPECT_EQ(closed, 0) << "not before its wait";
    f.simulate(0.3);
    ASSERT_TRUE(close->activeSelf());
    tap(f, "Return");  // the close button has the focus
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.find("/Advert"), nullptr);
    Time::setTimeScale(1);
}
