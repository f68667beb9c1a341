// Text layout with the UI font: wrapping inside the box, alignment, and hostile text.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/window/font.h"

using namespace horde;

namespace {
// Lays out text with a real font file and judges the result from the returned glyph rectangles
// alone, without drawing. y grows upwards, so a glyph's top is y + h and the box's top is y +
// height. Both tests skip when the font cannot be loaded.
const std::vector<std::string> kDejaVu = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

/// Lines of laid-out glyphs: glyph tops more than half a line apart start a new one.
size_t lineCount(const std::vector<GlyphQuad>& qs, float pixelSize) {
    std::vector<float> tops;
    for (auto& q : qs) tops.push_back(q.y + q.h);
    std::sort(tops.begin(), tops.end());
    size_t lines = tops.empty() ? 0 : 1;
    // Each comparison adds 0 or 1. At 24 pixels a gap must exceed 14.4, so sorted tops of 172, 196
    // and 200 make two lines: the gap of 4 is only a taller letter.
    for (size_t i = 1; i < tops.size(); ++i) lines += tops[i] - tops[i - 1] > pixelSize * 0.6f;
    return lines;
}
}  // namespace

TEST(Font, WrapsAtSpacesInsideTheBoxAndAlignsEachLine) {
    Font font;
    std::string error;
    if (!font.load(kDejaVu, error)) GTEST_SKIP() << error;
    std::vector<GlyphQuad> qs;
    TextBox box{100, 50, 160, 200, 1, 0, true};  // centred columns, top row
    font.layout("Zombies Killed: 12/27 Next Wave in 15", 24, box, qs);
    ASSERT_FALSE(qs.empty());
    float left = 1e9f, right = -1e9f, top = -1e9f;
    for (auto& q : qs) {
        left = std::min(left, q.x);
        right = std::max(right, q.x + q.w);
        top = std::max(top, q.y + q.h);
    }
    EXPECT_GE(left, box.x - 1);
    EXPECT_LE(right, box.x + box.width + 1) << "every line fits the box";
    EXPECT_GE(lineCount(qs, 24), 3u) << "the sentence takes several lines";
    EXPECT_LE(top, box.y + box.height + 1) << "from the top of the box down";

    qs.clear();
    font.layout("HUD", 24, TextBox{0, 0, 400, 40, 1, 1, true}, qs);
    // Halfway between the leftmost edge and the last glyph's right edge, which is the text's right
    // end because HUD fits on one line. The box runs from 0 to 400, so the middle is 200.
    float mid = (std::min_element(qs.begin(), qs.end(), [](auto& a, auto& b) { return a.x < b.x; })->x + qs.back().x +
                 qs.back().w) /
                2;
    EXPECT_NEAR(mid, 200, 3) << "centred";
}

TEST(Font, LongWordsRunOverAndBrokenTextNeverStopsTheLayout) {
    Font font;
    std::string error;
    if (!font.load(kDejaVu, error)) GTEST_SKIP() << error;
    std::vector<GlyphQuad> qs;
    font.layout("Unbreakablewordthatiswiderthanitsbox", 20, TextBox{0, 0, 50, 30, 0, 0, true}, qs);
    EXPECT_EQ(lineCount(qs, 20), 1u) << "one long word stays on its line";

    std::string hostile = "\xff\xfe\xc3 \xe2\x82 tail \xf0\x9f";  // truncated and invalid UTF-8
    for (int i = 0; i < 2000; ++i) hostile += " word";
    qs.clear();
    font.layout(hostile, 12, TextBox{0, 0, 300, 100, 0, 0, true}, qs);
    // The 2000 added words hold 8000 letters, so a layout that gave up at the broken bytes would
    // fall far short of this count.
    EXPECT_GT(qs.size(), 1000u);
    font.layout("", 12, TextBox{}, qs);  // nothing to lay out
}
