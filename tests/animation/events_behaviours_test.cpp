// Clip events and state behaviours, played through scenes.
#include <gtest/gtest.h>

#include <algorithm>

#include "animation_support.h"

namespace horde::test {
namespace {

// Returns the time of each log line whose text equals `text` exactly, in log order. The size of
// the result is thus the number of calls, and its entries are the moments they came.
std::vector<double> eventTimes(SceneFixture& f, const std::string& text) {
    std::vector<double> out;
    for (auto& l : f.world().logLines())
        if (l.text == text) out.push_back(l.time);
    return out;
}

// A looping one-second attack with its blow at half time.
const char* kAttackLoop = R"({"layers":[{"name":"Base","states":[
    {"name":"Attack","clip":"attack","events":[{"time":0.5,"function":"EventAttack"}]}]}]})";

TEST(ClipEvents, FireOncePerLoopAtTheirTime) {
    struct Case {
        double fps;
        float speed;
        std::vector<double> times;
    } cases[] = {
        {60, 1, {0.5, 1.5, 2.5}},
        {7, 1, {0.5, 1.5, 2.5}},  // long frames still fire each loop once
        {60, 2, {0.25, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case starts with an empty log, so calls from one case are not
        // counted in the next.
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(actorScene(writeDocument(f, kAttackLoop)))) << f.lastError();
        // Set before the first frame so the whole run is scaled: at speed 2 the one-second loop
        // takes 0.5 s, which puts the blows at 0.25, 0.75 and so on.
        f.find("/Actor")->GetComponent<Animator>()->speed = c.speed;
        // The run stops just short of another blow. At speed 1 the next would come at 3.5, and at
        // speed 2 the last one expected is at 3.25 and the next would come at 3.75.
        f.simulate(3.4, c.fps);
        auto times = eventTimes(f, "event EventAttack");
        // Stops the test on a mismatch, since the loop below indexes `c.times` by the size of
        // `times`.
        ASSERT_EQ(times.size(), c.times.size()) << "fps " << c.fps << " speed " << c.speed;
        for (size_t i = 0; i < times.size(); ++i) {
            // In the frame that reaches the time (float time may land a hair short of it).
            EXPECT_GE(times[i], c.times[i] - 1e-6);
            // An event may be late by up to one frame. At 7 fps that is about 0.143 s, so the blow
            // due at 0.5 may be logged up to about 0.643.
            EXPECT_LT(times[i], c.times[i] + 1.0 / c.fps + 1e-4);
        }
    }
}

TEST(ClipEvents, DoNotFireWhenTheStateIsLeftBeforeThem) {
    // The blend out lasts long enough for the attack to reach its blow: it still does not land.
    const char* controller = R"({"parameters":[{"name":"Attack","type":"bool"}],"layers":[{"name":"Base",
        "states":[{"name":"Empty"},{"name":"Attack","clip":"attack","events":[{"time":0.5,"function":"EventAttack"}]}],
        "transitions":[{"from":"Empty","to":"Attack","conditions":["Attack"]},
                       {"from":"Attack","to":"Empty","conditions":["!Attack"],"duration":0.4}]}]})";
    // Holds the attack for `attackFor` seconds, releases it and counts the blows logged by the
    // end. The load is checked with EXPECT because ASSERT returns without a value, which a lambda
    // that returns a count cannot do.
    auto blows = [&](double attackFor) {
        SceneFixture f;
        EXPECT_TRUE(f.loadSceneText(actorScene(writeDocument(f, controller)))) << f.lastError();
        auto* a = f.find("/Actor")->GetComponent<Animator>();
        a->SetBool("Attack", true);
        f.simulate(attackFor);
        a->SetBool("Attack", false);
        // Runs well past the 0.4 s blend, so a blow that came late would still be counted.
        f.simulate(2.0);
        return eventTimes(f, "event EventAttack").size();
    };
    // Released at 0.3, the attack blends out until about 0.7 and so passes its blow at 0.5 while
    // it is being left.
    EXPECT_EQ(blows(0.3), 0u);
    // Released at 0.6, the blow has already landed, and leaving the state neither removes nor
    // repeats it.
    EXPECT_EQ(blows(0.6), 1u);
}

TEST(ClipEvents, AnEventOfAClipThatDoesNotLoopFiresOnce) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(actorScene(writeDocument(f, R"({"layers":[{"name":"Base","states":[
        {"name":"Reload","clip":"reload","events":[{"time":1,"function":"EndReloadWeapon"}]}]}]})"))))
        << f.lastError();
    // Three times as long as the event needs, so a clip that started over would log it again.
    f.simulate(6.0);
    auto times = eventTimes(f, "event EndReloadWeapon");
    ASSERT_EQ(times.size(), 1u);
    // The event's time is a fraction of the clip, not seconds: time 1 is the clip's end, reached
    // here after 2 s.
    EXPECT_NEAR(times[0], 2.0, 1.0 / 60 + 1e-6);
}

TEST(StateBehaviours, ReceiveEnterUpdatesAndExitInOrder) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(
        actorScene(writeDocument(f, R"({"parameters":[{"name":"Go","type":"trigger"},{"name":"Back","type":"trigger"}],
        "layers":[{"name":"Base","states":[
          {"name":"A","clip":"idle","behaviours":[{"type":"ProbeBehaviour","label":"A"}]},
          {"name":"B","clip":"walk","behaviours":[{"type":"ProbeBehaviour","label":"B"}]}],
        "transitions":[{"from":"A","to":"B","conditions":["Go"],"duration":0.1},
                       {"from":"B","to":"A","conditions":["Back"]}]}]})"))))
        << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    f.frames(3);
    a->SetTrigger("Go");
    // Outlasts the 0.1 s blend, so A has exited before the way back is triggered.
    f.simulate(0.5);
    a->SetTrigger("Back");
    // The first frame makes the switch and the second adds a plain update of A, which the last
    // check looks for.
    f.frames(2);

    std::vector<std::string> calls;
    // `rfind(prefix, 0) == 0` tests for a leading prefix. Other log lines are dropped because the
    // checks below rely on calls being direct neighbours.
    for (auto& t : logTexts(f))
        if (t.rfind("enter ", 0) == 0 || t.rfind("update ", 0) == 0 || t.rfind("exit ", 0) == 0) calls.push_back(t);
    // Index of the first match at or after `from`, or `calls.size()` if there is none. Check the
    // result against the size before indexing with it.
    auto at = [&](const std::string& call, size_t from = 0) {
        return static_cast<size_t>(std::find(calls.begin() + static_cast<long>(from), calls.end(), call) -
                                   calls.begin());
    };
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "enter A");
    EXPECT_EQ(calls[1], "update A");
    size_t enterB = at("enter B"), exitA = at("exit A");
    ASSERT_LT(enterB, calls.size());
    ASSERT_LT(exitA, calls.size());
    EXPECT_EQ(at("update A", 1), 1u);
    // The blend of 0.1 s: A keeps updating beside B until its exit, and never after it.
    EXPECT_EQ(calls[enterB + 1], "update B");
    // Within a blend frame the state being entered updates before the one being left.
    EXPECT_EQ(calls[enterB + 2], "update A");
    EXPECT_LT(enterB, exitA);
    int blendFrames = 0;
    // Each blend frame adds one "update B". At 60 frames per second 0.1 s is 6 frames, and the
    // bounds of 5 and 7 leave room for rounding at either end.
    for (size_t i = enterB; i < exitA; ++i) blendFrames += calls[i] == "update B";
    EXPECT_GE(blendFrames, 5);
    EXPECT_LE(blendFrames, 7);
    size_t afterExit = at("update A", exitA);
    // Without a duration, B exits in the frame A enters.
    size_t enterAgain = at("enter A", exitA);
    ASSERT_LT(enterAgain, calls.size());
    // The first update of A after its exit is the one that follows its new entry, so no stray
    // update lies between them.
    EXPECT_EQ(afterExit, enterAgain + 2);
    EXPECT_EQ(calls[enterAgain + 1], "exit B");
    EXPECT_EQ(calls[enterAgain + 2], "update A");
    EXPECT_EQ(calls.back(), "update A");
}

TEST(StateBehaviours, EveryAnimatorHasItsOwnInstances) {
    // Two animators share the controller document but not its behaviours' state.
    SceneFixture f;
    // The state has no clip, so its behaviour has to run without one.
    std::string controller = writeDocument(f, R"({"layers":[{"name":"Base","states":[
        {"name":"A","behaviours":[{"type":"ProbeBehaviour","label":"x"}]}]}]})");
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"One","components":[{"type":"Animator","controller":")" +
                                controller + R"("}]},
        {"name":"Two","components":[{"type":"Animator","controller":")" +
                                controller + R"("}]}]})"))
        << f.lastError();
    f.frames(1);
    int enters = 0;
    for (auto& t : logTexts(f)) enters += t == "enter x";
    // Both probes log the same label, so two lines mean that each animator entered the state with
    // its own instance.
    EXPECT_EQ(enters, 2);
}

}  // namespace
}  // namespace horde::test
