// Debug lines: each lasts its duration and the lines left keep the order they were drawn in,
// whether or not their end times come in order; paused time keeps them, up to a bound; and none
// are kept while nothing shows them.
#include <gtest/gtest.h>

#include "platform/rendering.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {

// The lines left, by the x of their start.
std::vector<float> linesLeft() {
    std::vector<float> xs;
    for (const DebugLine& l : RenderingSystem::of().debugLines()) xs.push_back(l.from.x);
    return xs;
}

void draw(float x, float duration) { Debug::DrawLine(Vector3(x, 0, 0), Vector3(x, 1, 0), Color::red(), duration); }

}  // namespace

TEST(DebugLines, EachLastsItsDurationAndTheRestKeepTheirOrder) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    for (bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder ? "end times in order" : "end times out of order");
        f.frames(1);
        draw(1, 0);
        draw(2, inOrder ? 0.2f : 0.5f);
        draw(3, inOrder ? 0.5f : 0.2f);
        draw(4, inOrder ? 0.5f : 0);
        f.frames(1);
        EXPECT_EQ(linesLeft(), inOrder ? (std::vector<float>{2, 3, 4}) : (std::vector<float>{2, 3}))
            << "a line of no duration lasts until the next frame";
        draw(5, 0.3f);
        f.frames(20);  // 0.35 s after the first lines
        EXPECT_EQ(linesLeft(), inOrder ? (std::vector<float>{3, 4}) : (std::vector<float>{2}));
        f.frames(12);
        EXPECT_TRUE(linesLeft().empty());
    }
}

TEST(DebugLines, PausedTimeKeepsLinesOfNoDurationUpToABound) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    f.world().time().timeScale = 0;
    for (int frame = 0; frame < 7; ++frame) {
        for (int i = 0; i < 10000; ++i) draw(static_cast<float>(frame * 10000 + i), 0);
        f.frames(1);
    }
    auto left = linesLeft();
    ASSERT_EQ(left.size(), 65536u);
    EXPECT_EQ(left.front(), 0);
    EXPECT_EQ(left.back(), 65535);
    f.world().time().timeScale = 1;
    f.frames(1);
    EXPECT_TRUE(linesLeft().empty());
}

TEST(DebugLines, LinesNobodyShowsAreNotKept) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    draw(1, 5);
    RenderingSystem::of().keepDebugLines(false);
    EXPECT_TRUE(linesLeft().empty()) << "turning it off forgets the kept lines";
    draw(2, 5);
    f.frames(1);
    EXPECT_TRUE(linesLeft().empty());
    EXPECT_TRUE(f.world().dump().find("debugLines")->asArray().empty());
    RenderingSystem::of().keepDebugLines(true);
    draw(3, 5);
    f.frames(1);
    EXPECT_EQ(linesLeft(), std::vector<float>{3});
}
