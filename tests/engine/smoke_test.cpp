/*
 * Loads a one-object scene, runs a simulated second and finds it again.
 */
#include <gtest/gtest.h>

#include "support/scene_fixture.h"

TEST(Smoke, EmptySceneRuns) {
    horde::test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"A"}]})")) << f.lastError();
    f.simulate(1.0);
    EXPECT_NE(f.find("/A"), nullptr);
}
