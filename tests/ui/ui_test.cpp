// The UI model: layout through the parent chain, text tracing, sliders, buttons, the hit test
// a window uses for clicks, and the immediate-mode labels.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/ui.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

/// Draws one label in every GUI pass while `draw` is on.
class LabelDrawer : public Component {
    HORDE_COMPONENT(LabelDrawer)
public:
    bool draw = true;
    void OnGUI() override {
        if (draw) GUI::Label(Rect(0, 660, 30, 30), "100", 50, Color::white());
    }
};

RectTransform* rectOf(SceneFixture& f, const char* path) { return f.find(path)->GetComponent<RectTransform>(); }

const char* kLayout = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "TopLeft", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
       "pivot": [0, 1], "anchoredPosition": [24, -16], "sizeDelta": [420, 56]}]},
    {"name": "Full", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
       "sizeDelta": [-40, -20]}], "children": [
      {"name": "Group", "scale": [2, 2, 1], "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}],
       "children": [
        {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
           "pivot": [1, 1], "sizeDelta": [10, 10]}]}]}]}]},
  {"name": "Panel", "position": [0, 2, 5], "scale": [0.01, 0.01, 0.01],
   "components": [{"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [200, 100]}],
   "children": [
     {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0],
        "pivot": [0, 0.5]}]}]}
]})";

}  // namespace

HORDE_REGISTER(LabelDrawer, Component) { t.field("draw", &LabelDrawer::draw); }

TEST(Layout, RectanglesFollowAnchorsPivotsSizesAndTheParentChain) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kLayout)) << f.lastError();
    EXPECT_EQ(rectOf(f, "/Canvas/TopLeft")->canvasRect(), Rect(24, 720 - 16 - 56, 420, 56));
    EXPECT_EQ(rectOf(f, "/Canvas/Full")->canvasRect(), Rect(20, 10, 1240, 700));
    // Scale 2 around the centre: 200 × 100 about (640, 360), and the child's corner with it.
    EXPECT_EQ(rectOf(f, "/Canvas/Full/Group")->canvasRect(), Rect(540, 310, 200, 100));
    EXPECT_EQ(rectOf(f, "/Canvas/Full/Group/Corner")->canvasRect(), Rect(720, 390, 20, 20));
    EXPECT_EQ(rectOf(f, "/Canvas/Full/Group/Corner")->rect(), Rect(-10, -10, 10, 10));

    // World space: the canvas plane is the panel's local XY plane.
    auto corners = rectOf(f, "/Panel/Bar")->worldCorners();
    EXPECT_EQ(corners[0], Vector3(-1, 1.5f, 5));
    EXPECT_EQ(corners[2], Vector3(0, 2.5f, 5));
    EXPECT_EQ(rectOf(f, "/Panel/Bar")->canvas(), f.find("/Panel")->GetComponent<Canvas>());
}

TEST(Layout, ReferenceResolutionScalesWithTheScreenAndPositionsRoundTrip) {
    SceneFixture f;
    f.world().input().screenSize = {2560, 1440};
    ASSERT_TRUE(f.loadSceneText(kLayout)) << f.lastError();
    f.find("/Canvas")->GetComponent<Canvas>()->referenceResolution = {1280, 720};
    EXPECT_EQ(rectOf(f, "/Canvas/TopLeft")->canvasRect(), Rect(48, 1440 - 32 - 112, 840, 112));

    RectTransform* corner = rectOf(f, "/Canvas/Full/Group/Corner");
    corner->setPosition({1000, 300, 0});
    EXPECT_EQ(corner->position(), Vector3(1000, 300, 0));
    RectTransform* bar = rectOf(f, "/Panel/Bar");
    bar->setPosition({0.5f, 2, 5});
    EXPECT_EQ(bar->position(), Vector3(0.5f, 2, 5));
}

TEST(Texts, ChangesAreTracedOnceAndTheScenesOwnContentIsNot) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Score", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "0"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text", "text": "A"}]}]}]})"))
        << f.lastError();
    Text* score = f.find("/Canvas/Score")->GetComponent<Text>();
    f.frames(1);
    score->setText("0");
    score->setText("1");
    score->setText("1");
    score->text = "2";  // written straight to the field: traced at the end of the frame
    f.frames(1);
    f.find("/Canvas/Hidden")->GetComponent<Text>()->setText("A");  // no change, though never shown
    f.find("/Canvas/Hidden")->GetComponent<Text>()->setText("B");
    EXPECT_EQ(textsOf(f, "/Canvas/Score"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(textsOf(f, "/Canvas/Hidden"), std::vector<std::string>{"B"});
}

namespace {
// A 200 x 20 bar at /Canvas/Bar whose slider has `fields` (after its fill, /Canvas/Bar/Fill).
Slider* loadBar(SceneFixture& f, const std::string& fields) {
    const bool loaded =
        f.loadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [200, 20]},
        {"type": "Slider", "fillRect": "/Canvas/Bar/Fill", )" +
                        fields + R"(}],
       "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]}]})");
    EXPECT_TRUE(loaded) << f.lastError();
    return loaded ? f.find("/Canvas/Bar")->GetComponent<Slider>() : nullptr;
}
}  // namespace

TEST(Sliders, KeepTheirValueInRangeAndStretchTheFill) {
    SceneFixture f;
    Slider* slider = loadBar(f, R"("minValue": 0, "maxValue": 200)");
    ASSERT_TRUE(slider);
    slider->setValue(50);
    f.frames(1);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    EXPECT_EQ(rectOf(f, "/Canvas/Bar/Fill")->canvasRect(), Rect(540, 350, 50, 20));
    slider->setValue(500);
    EXPECT_EQ(slider->value, 200);
    slider->setValue(-1);
    EXPECT_EQ(slider->value, 0);
    slider->wholeNumbers = true;
    slider->setValue(10.6f);
    EXPECT_EQ(slider->value, 11);
}

// The value lands where clamping to the range's fmin and fmax puts it, to the bit, for ranges in
// order, reversed, empty, of two zeros, with a NaN or infinite end.
TEST(Sliders, ClampToTheRangeEvenWhenItIsReversedEmptyOrOpen) {
    SceneFixture f;
    Slider* slider = loadBar(f, R"("minValue": 0, "maxValue": 1)");
    ASSERT_TRUE(slider);
    const float nan = std::numeric_limits<float>::quiet_NaN(), snan = std::numeric_limits<float>::signaling_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min(), huge = std::numeric_limits<float>::max();
    const std::pair<float, float> ranges[] = {
        {0, 1},     {1, 0},    {0, 0},    {-0.0f, 0},  {0, -0.0f}, {-0.0f, -0.0f}, {nan, 1}, {1, nan},
        {nan, nan}, {snan, 2}, {2, snan}, {-inf, inf}, {tiny, 1},  {-huge, huge},  {5, 5},   {2, -3}};
    const float values[] = {0, -0.0f, 0.5f, -1, 2, tiny, -tiny, huge, -huge, 1e-30f};
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    // The library's calls as the slider made them (maxValue first), kept from being folded or
    // having their arguments swapped, which can turn one zero into the other.
    float (*volatile fmin)(float, float) = ::fminf;
    float (*volatile fmax)(float, float) = ::fmaxf;
    for (auto [lo, hi] : ranges)
        for (float v : values) {
            slider->minValue = lo;
            slider->maxValue = hi;
            slider->setValue(v);
            const float expected = Mathf::Clamp(v, fmin(hi, lo), fmax(hi, lo));
            EXPECT_EQ(bits(slider->value), bits(expected)) << lo << ".." << hi << " " << v;
        }
}

// A bar stretched to its value leaves the late pass until something changes what it shows: the
// value, the range (seen at the next setValue), a field set by `horde sim`, a new enabling.
TEST(Sliders, StretchTheFillAgainOnlyWhenWhatTheyShowChanges) {
    SceneFixture f;
    Slider* slider = loadBar(f, R"("maxValue": 100, "value": 100)");
    ASSERT_TRUE(slider);
    RectTransform* fill = rectOf(f, "/Canvas/Bar/Fill");
    auto shown = [&] {
        f.frames(1);
        return fill->anchorMax.x;
    };
    EXPECT_FLOAT_EQ(shown(), 1.0f);
    fill->anchorMax.x = 0.9f;  // by hand, while the bar shows the same value: left as it is
    slider->setValue(100);
    EXPECT_FLOAT_EQ(shown(), 0.9f);
    slider->setValue(40);
    EXPECT_FLOAT_EQ(shown(), 0.4f);
    slider->maxValue = 80;
    slider->setValue(40);
    EXPECT_FLOAT_EQ(shown(), 0.5f);

    InputEvent set{InputEvent::Kind::Set};
    set.name = "/Canvas/Bar";
    set.component = "Slider";
    set.member = "value";
    set.value = Value(20.0);
    applyInputEvent(f.world(), set);
    EXPECT_FLOAT_EQ(shown(), 0.25f);

    slider->value = 60;  // a plain write waits for the bar's next enabling
    EXPECT_FLOAT_EQ(shown(), 0.25f);
    slider->setEnabled(false);
    slider->setEnabled(true);
    EXPECT_FLOAT_EQ(shown(), 0.75f);
}

TEST(ButtonClicks, ReachListenersOnlyWhenTheButtonCanBePressed) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Go", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "raycastTarget": false}]}]},
      {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
      {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
        {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "pivot": [0, 0], "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"}]}]}]})"))
        << f.lastError();
    Button* go = f.find("/Canvas/Go")->GetComponent<Button>();
    Button* corner = f.find("/Top/Corner")->GetComponent<Button>();
    int clicks = 0;
    go->onClick.AddListener([&] { ++clicks; });
    UiSystem& ui = UiSystem::current();

    click(f, "/Canvas/Go");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.buttonAt({640, 360}), go);  // through its label, which takes no hits
    EXPECT_EQ(ui.buttonAt({50, 50}), corner);
    EXPECT_EQ(ui.buttonAt({900, 360}), nullptr);

    go->interactable = false;
    click(f, "/Canvas/Go");
    EXPECT_EQ(ui.buttonAt({640, 360}), nullptr);
    go->interactable = true;
    go->setEnabled(false);
    click(f, "/Canvas/Go");
    go->setEnabled(true);
    EXPECT_EQ(clicks, 1);

    f.find("/Canvas/Cover")->SetActive(true);  // a panel over the button blocks it
    EXPECT_EQ(ui.buttonAt({640, 360}), nullptr);
    EXPECT_EQ(ui.buttonAt({50, 50}), corner);  // the higher canvas is still on top

    std::vector<std::string> drawn;
    for (Canvas* c : ui.canvasesInDrawOrder())
        ui.forEachGraphic(*c, [&](Graphic& g) { drawn.push_back(g.gameObject()->path()); });
    EXPECT_EQ(drawn, (std::vector<std::string>{"/Canvas/Go", "/Canvas/Go/Label", "/Canvas/Cover", "/Top/Corner"}));
}

TEST(ImmediateGui, LabelsAreCollectedForTheFrameTheyAreDrawnIn) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [{"name": "Hud", "components": [{"type": "LabelDrawer"}]}]})"))
        << f.lastError();
    f.frames(2);
    UiSystem& ui = UiSystem::current();
    ASSERT_EQ(ui.labels().size(), 1u);
    EXPECT_EQ(ui.labels()[0].text, "100");
    EXPECT_EQ(ui.labels()[0].fontSize, 50);
    EXPECT_EQ(ui.labels()[0].rect, Rect(0, 660, 30, 30));
    f.find("/Hud")->GetComponent<LabelDrawer>()->draw = false;
    f.frames(1);
    EXPECT_TRUE(ui.labels().empty());
}

TEST(Textures, DocumentsNameThemAndGiveTheirSize) {
    SceneFixture f;
    EXPECT_FALSE(f.loadSceneText(
        R"({"objects": [{"name": "I", "components": [{"type": "Image", "sprite": {"name": "x", "width": -3}}]}]})"));
    EXPECT_NE(f.lastError().find("/objects/0/components/0/sprite/width"), std::string::npos) << f.lastError();
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [{"name": "I", "components": [{"type": "Image", "sprite": "logo"}]}]})"))
        << f.lastError();
    EXPECT_EQ(f.find("/I")->GetComponent<Image>()->sprite.texture.name, "logo");
}
