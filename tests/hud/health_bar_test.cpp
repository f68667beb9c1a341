// The health bar: it glides towards the health's fraction at its rate, in the loss or healing
// colour while it moves and the blend of empty and full once it rests; its "085/100" text is
// tinted from the blend; it follows the player's health or an assigned one, and without one
// it does nothing.
#include <gtest/gtest.h>

#include "game/hud/UIHealhBar.h"
#include "platform/kit.h"
#include "platform/ui.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {

// The player's health sets no numbers and so uses its defaults, which the first test sees as
// 100/100. The soldier's 30 of 60 gives a different fraction and a different text, so the two
// cannot be mistaken for each other. The bar leaves IsPlayerHealthBar out and relies on its
// default to follow the player.
const char* kBar = R"({"objects": [
  {"name": "Player", "tag": "Player", "components": [{"type": "QorHealth"}]},
  {"name": "Soldier", "components": [{"type": "QorHealth", "Health": 30, "MaxHealth": 60}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal"},
      {"type": "UIHealhBar", "HealthBarImage": "/Canvas/Bar", "HealthPointsText": "/Canvas/Points"}]},
    {"name": "Points", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}
]})";

// Red and green are the ends of the resting blend, and cyan is the colour while healing.
const Color kRed = Color::red(), kGreen = Color::green(), kCyan{0, 1, 1, 1};
// The loss colour is not pure (1, 1, 0), and the difference is far larger than the tolerance of
// expectColor.
const Color kYellow{1, 0.92156863f, 0.015686275f, 1};

// Loads the scene and keeps pointers into it. They belong to the world inside `f` and are good
// only as long as the fixture lives and the objects are not destroyed.
struct Bar {
    Bar() {
        // This is an EXPECT because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(f.loadSceneText(kBar)) << f.lastError();
        health = f.find("/Player")->GetComponent<QorHealth>();
        image = f.find("/Canvas/Bar")->GetComponent<Image>();
        text = f.find("/Canvas/Points")->GetComponent<Text>();
        bar = f.find("/Canvas/Bar")->GetComponent<UIHealhBar>();
    }
    SceneFixture f;
    QorHealth* health = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    UIHealhBar* bar = nullptr;
};

// Compares channel by channel with a small tolerance, since the blends are float arithmetic, and
// names the moment in each failure.
void expectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}

}  // namespace

TEST(HealthBar, ALossGlidesInYellowAtItsRateThenRestsInTheBlendWithTheTextTintedFromTheBlend) {
    Bar b;
    b.f.frames(1);
    EXPECT_FLOAT_EQ(b.image->fillAmount, 1);
    expectColor(b.image->color, kGreen, "full and resting");
    EXPECT_EQ(b.text->text, "100/100");

    b.health->Health = 40;
    // 6 a second at 60 frames a second: a tenth of the bar a frame, 0.4 after about six frames.
    int frames = 0;
    float before = 1;
    // The exact comparison is deliberate: the bar must land on the target and not merely come
    // close to it. The limit of ten frames ends the loop if it never does.
    while (b.image->fillAmount != 0.4f && frames < 10) {
        b.f.frames(1);
        ++frames;
        const float fill = b.image->fillAmount;
        EXPECT_LE(before - fill, 0.1f + 1e-6f) << "frame " << frames << ": no faster than the rate";
        before = fill;
        expectColor(b.image->color, kYellow, "while it falls, the reaching frame included");
        // The tint goes with the fill after this frame's move. At 0.4 the blend is (0.6, 0.4, 0),
        // and 60 % of the way to white makes it (0.84, 0.76, 0.6).
        expectColor(b.text->color, Color::Lerp(Color::Lerp(kRed, kGreen, fill), Color::white(), 0.6f),
                    "the text from the blend, never from the loss colour");
    }
    // The way is 0.6 at 0.1 a frame, which makes six steps. Rounding can leave a tiny rest that
    // takes a seventh.
    EXPECT_TRUE(frames == 6 || frames == 7) << frames;
    EXPECT_EQ(b.text->text, "040/100");
    // The frame that reaches the target still shows the moving colour, so the resting blend can be
    // seen one frame later at the earliest.
    b.f.frames(1);
    expectColor(b.image->color, {0.6f, 0.4f, 0, 1}, "resting: 40 % of the way from red to green");

    b.health->Health = 70;
    for (frames = 0; b.image->fillAmount != 0.7f && frames < 10; ++frames) {
        b.f.frames(1);
        expectColor(b.image->color, kCyan, "while it rises");
    }
    // From 0.4 to 0.7 is three steps of 0.1, with one more allowed for rounding.
    EXPECT_TRUE(frames == 3 || frames == 4) << frames;
    b.f.frames(1);
    expectColor(b.image->color, Color::Lerp(kRed, kGreen, 0.7f), "resting again");
}

TEST(HealthBar, TheTextRoundsToThreeDigitsAndAnEmptyHealthIsAnEmptyRedBar) {
    Bar b;
    struct Case {
        float health, max;
        const char* text;
    } cases[] = {{85, 100, "085/100"},      {7.6f, 100, "008/100"},  {7.4f, 100, "007/100"},
                 {1234, 2000, "1234/2000"}, {50, 99.5f, "050/99.5"}, {0, 100, "000/100"}};
    // The health is rounded to a whole number and padded to three digits, so 7.6 gives 008 and 7.4
    // gives 007, but a fourth digit is kept. The maximum is neither rounded nor padded, as 99.5
    // shows. The empty health comes last because the checks after the loop need it.
    for (const Case& c : cases) {
        b.health->MaxHealth = c.max;
        b.health->Health = c.health;
        b.f.frames(1);
        EXPECT_EQ(b.text->text, c.text);
    }
    // At 6 a second even a full bar empties in a sixth of a second, so half a second also leaves
    // it time to rest.
    b.f.simulate(0.5);
    EXPECT_FLOAT_EQ(b.image->fillAmount, 0);
    expectColor(b.image->color, kRed, "empty and resting");

    // On an empty bar the tint would be (1, 0.6, 0.6), so text that stays white proves that the
    // switch works.
    b.bar->ChangeHPTextColorToo = false;
    b.text->color = Color::white();
    b.f.frames(1);
    expectColor(b.text->color, Color::white(), "untinted when told so");
}

TEST(HealthBar, ItFollowsAnAssignedHealthAndWithoutOneOrABarItDoesNothing) {
    Bar b;
    // Both fields are needed: the flag stops the bar from following the player, and the pointer
    // names whom it follows instead. The player is still in the scene at 100/100, so a bar that
    // kept to it would stay full.
    b.bar->IsPlayerHealthBar = false;
    b.bar->HealthComponent = b.f.find("/Soldier")->GetComponent<QorHealth>();
    b.f.simulate(0.5);
    EXPECT_FLOAT_EQ(b.image->fillAmount, 0.5f) << "30 of 60";
    EXPECT_EQ(b.text->text, "030/60");

    // Two incomplete bars share this scene: one has an image but no health to follow, the other
    // has no image at all. The player's 10 would pull the first far below 0.8 if the bar fell back
    // on it.
    SceneFixture lone;
    ASSERT_TRUE(lone.loadSceneText(R"({"objects": [
      {"name": "Player", "tag": "Player", "components": [{"type": "QorHealth", "Health": 10}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 0.8,
           "color": [0, 0, 1, 1]}, {"type": "UIHealhBar", "IsPlayerHealthBar": false, "HealthBarImage": "/Canvas/Bar"}]},
        {"name": "NoBar", "components": [{"type": "UIHealhBar"}]}]}]})"))
        << lone.lastError();
    lone.simulate(0.5);
    const Image* image = lone.find("/Canvas/Bar")->GetComponent<Image>();
    EXPECT_FLOAT_EQ(image->fillAmount, 0.8f) << "no health assigned: the bar never changes";
    expectColor(image->color, {0, 0, 1, 1}, "nor its colour");
    EXPECT_TRUE(lone.logs(LogLevel::Warning).empty() && lone.logs(LogLevel::Error).empty()) << "silently";
}
