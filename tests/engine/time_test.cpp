// Time: frame and game clocks, time scale, the fixed physics step and its accumulator.
#include <gtest/gtest.h>

#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace horde::test {

/// Counts physics steps and remembers the step time the game saw in them.
class StepCounter : public Component {
    HORDE_COMPONENT(StepCounter)
public:
    int steps = 0;
    float seenDelta = -1;
    void FixedUpdate() override {
        ++steps;
        seenDelta = Time::deltaTime();
    }
};
HORDE_REGISTER(StepCounter, Component) {}

}  // namespace horde::test

namespace {

StepCounter* load(SceneFixture& f) {
    EXPECT_TRUE(f.loadSceneText(R"({"objects":[{"name":"S", "components":[{"type":"StepCounter"}]}]})"))
        << f.lastError();
    return f.find("/S")->GetComponent<StepCounter>();
}

}  // namespace

TEST(Time, FramesAdvanceGameTimeByTheirScaledDuration) {
    SceneFixture f;
    load(f);
    f.frames(1, 50);
    EXPECT_FLOAT_EQ(Time::time(), 0.02f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    EXPECT_EQ(Time::frameCount(), 1);
    Time::setTimeScale(0.5f);
    f.frames(10, 50);
    EXPECT_NEAR(Time::time(), 0.02 + 0.1, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.22, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    // Negative or not-a-number scales are refused with a warning.
    Time::setTimeScale(-1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(f.logs(LogLevel::Warning).size(), 1u);
}

TEST(Time, LongFramesAreClampedForTheGame) {
    SceneFixture f;
    load(f);
    f.frames(1, 2);  // half a second: the game sees at most a third
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 3, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.5, 1e-6);
}

TEST(Time, PhysicsStepsFollowGameTimeWithAnAccumulator) {
    SceneFixture f;
    StepCounter* s = load(f);
    f.simulate(1, 60);  // 0.02 s steps: 50 in a second, whatever the frame rate
    EXPECT_EQ(s->steps, 50);
    EXPECT_FLOAT_EQ(s->seenDelta, 0.02f);  // the step time inside a step
    Time::setTimeScale(0.5f);
    f.simulate(1, 60);
    EXPECT_EQ(s->steps, 75);
    Time::setTimeScale(0);
    f.simulate(1, 60);
    EXPECT_EQ(s->steps, 75);
    Time::setTimeScale(1);
    f.simulate(1, 7);
    EXPECT_EQ(s->steps, 125);
}
