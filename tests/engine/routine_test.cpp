// Routines: run at once to their first wait, wait game time, frames, the end of the frame,
// other routines and platform completions, and end with their object and their scene.
#include <gtest/gtest.h>

#include "engine/probes.h"
#include "platform/engine/scheduler.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace horde::test {

/// Waits `Seconds` `Count` times from Start, logging "tick N" after each wait.
class Ticker : public Component {
    HORDE_COMPONENT(Ticker)
public:
    float Seconds = 1;
    int Count = 3;
    bool Realtime = false;
    void Start() override { StartCoroutine(Run()); }
    // Each wait begins only after the previous tick was logged, so with the default values the
    // ticks fall at 1, 2 and 3 s.
    Routine Run() {
        for (int i = 1; i <= Count; ++i) {
            if (Realtime) co_await WaitForSecondsRealtime(Seconds);
            else co_await WaitForSeconds(Seconds);
            Log::Info("tick " + std::to_string(i));
        }
    }
};
HORDE_REGISTER(Ticker, Component) {
    t.field("Seconds", &Ticker::Seconds);
    t.field("Count", &Ticker::Count);
    t.field("Realtime", &Ticker::Realtime);
}

/// Routines driven by the test through public calls.
class Waiter : public Component {
    HORDE_COMPONENT(Waiter)
public:
    // Completed by the test from outside, standing in for a platform call that finishes later.
    Async<int> pending;
    RoutineHandle last;

    Routine NextFrames() {
        Log::Info("before " + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        Log::Info("after " + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        Log::Info("again " + std::to_string(Time::frameCount()));
    }
    Routine AtEndOfFrame() {
        co_await EndOfFrame{};
        Log::Info("end of frame " + std::to_string(Time::frameCount()));
    }
    Routine Child(float seconds) {
        co_await WaitForSeconds(seconds);
        Log::Info("child done " + std::to_string(Time::frameCount()));
    }
    Routine Parent() {
        // StartCoroutine returns a handle that can itself be awaited; this routine stays parked
        // until Child has ended.
        co_await StartCoroutine(Child(0.5f));
        Log::Info("parent resumed " + std::to_string(Time::frameCount()));
    }
    Routine AwaitsPending() {
        int v = co_await pending;
        Log::Info("got " + std::to_string(v) + " in frame " + std::to_string(Time::frameCount()));
    }
    Routine Until(int frame) {
        co_await WaitUntil{[frame] { return Time::frameCount() >= frame; }};
        Log::Info("until " + std::to_string(Time::frameCount()));
    }
    // Has no end of its own, so it stops only through its handle, its object or its scene.
    Routine Forever() {
        for (;;) {
            co_await NextFrame{};
            Log::Info("alive");
        }
    }
    /// Starts a routine on `other` that switches this object off while this routine is on the
    /// stack.
    Routine StartsOther(Waiter* other) {
        Log::Info("outer begins");
        other->StartCoroutine(other->Deactivates(gameObject()));
        Log::Info("outer continues");
        co_await NextFrame{};
        Log::Info("outer after wait");
    }
    // Runs up to its first wait inside StartCoroutine, so the victim is already off when the
    // caller gets control back.
    Routine Deactivates(GameObject* victim) {
        victim->SetActive(false);
        co_await NextFrame{};
    }
    Routine Throws() {
        // Waits first, so that the exception surfaces when the scheduler resumes the routine and
        // not inside StartCoroutine.
        co_await NextFrame{};
        throw std::runtime_error("bad thing");
    }
};
HORDE_REGISTER(Waiter, Component) {}

/// Starts a next-frame routine from its first Update.
class UpdateStarter : public Component {
    HORDE_COMPONENT(UpdateStarter)
public:
    void Update() override {
        // Acts in frame 2 alone, which starts exactly one routine from within an Update pass. The
        // object needs a Waiter beside this component.
        if (Time::frameCount() == 2) StartCoroutine(GetComponent<Waiter>()->NextFrames());
    }
};
HORDE_REGISTER(UpdateStarter, Component) {}

}  // namespace horde::test

namespace {

/// Frames (by trace record) in which each "tick N" was logged.
std::vector<std::pair<int64_t, double>> ticks(const SceneFixture& f) {
    // Pairs of frame number and recorded time, in log order. Calling rfind with position 0 is a
    // prefix test, so other log lines are left out.
    std::vector<std::pair<int64_t, double>> out;
    for (auto& r : f.records("log"))
        if (r.find("text")->asString().rfind("tick", 0) == 0)
            out.emplace_back(static_cast<int64_t>(r.find("frame")->asNumber()), r.find("time")->asNumber());
    return out;
}

// Sets no fields, so Ticker runs with its defaults of three waits of one second.
const char* kTicker = R"({"objects":[{"name":"T", "components":[{"type":"Ticker"}]}]})";

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"W", "components":[{"type":"Waiter"}]},
                                                   {"name":"V", "components":[{"type":"Waiter"}]}]})"))
            << f.lastError();
        w = f.find("/W")->GetComponent<Waiter>();
    }
    SceneFixture f;
    // Points into the loaded scene and must not be used after /W is destroyed or another scene is
    // loaded.
    Waiter* w = nullptr;
};

}  // namespace

TEST(RoutineTiming, WaitsEndInTheFirstFrameAtOrAfterTheirTime) {
    // A frame of 1/7 s has no exact binary form, yet the waits must still end on frames 7, 14 and
    // 21 and not one later through rounding. At 60 the frames are 60, 120 and 180.
    for (double fps : {60.0, 7.0}) {
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(kTicker)) << f.lastError();
        f.simulate(4, fps);
        auto t = ticks(f);
        ASSERT_EQ(t.size(), 3u) << fps;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t[i].first, static_cast<int64_t>(std::llround((i + 1) * fps))) << fps;
            EXPECT_NEAR(t[i].second, i + 1, 1e-6) << fps;
        }
    }
    // 0.3 s at 7 frames a second: the first frame at or after 0.3 is the third (0.43).
    SceneFixture f;
    ASSERT_TRUE(
        f.loadSceneText(R"({"objects":[{"name":"T", "components":[{"type":"Ticker", "Seconds":0.3, "Count":1}]}]})"));
    f.simulate(1, 7);
    ASSERT_EQ(ticks(f).size(), 1u);
    EXPECT_EQ(ticks(f)[0].first, 3);
}

TEST(RoutineTiming, TimeScaleZeroFreezesGameTimeWaits) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kTicker)) << f.lastError();
    f.simulate(1.5);
    Time::setTimeScale(0);
    f.simulate(10);
    // Only the tick at 1.0 s: ten seconds at scale zero bring the second wait no closer.
    EXPECT_EQ(ticks(f).size(), 1u);
    Time::setTimeScale(0.5f);
    f.simulate(1);  // 0.5 s of game time: 2.0 reached
    EXPECT_EQ(ticks(f).size(), 2u);
    auto scale = f.records("timescale");
    ASSERT_EQ(scale.size(), 2u);
    EXPECT_EQ(scale[0].find("value")->asNumber(), 0);
    EXPECT_EQ(scale[1].find("value")->asNumber(), 0.5);
}

TEST(RoutineTiming, RealtimeWaitsRunOnAtTimeScaleZero) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"T", "components":[{"type":"Ticker", "Realtime":true}]}]})"));
    Time::setTimeScale(0);
    f.simulate(3.0);
    EXPECT_EQ(ticks(f).size(), 3u);
    // Three waits of a second have ended although game time never moved.
    EXPECT_EQ(Time::time(), 0.0f);
}

TEST_F(Routines, RunAtOnceToTheirFirstWait) {
    w->StartCoroutine(w->NextFrames());
    // Frame 0, because no frame has run yet: everything up to the first co_await ran inside
    // StartCoroutine.
    EXPECT_TRUE(f.logged("before 0"));
    EXPECT_FALSE(f.logged("after 1"));
    f.frames(2);
    EXPECT_TRUE(f.logged("after 1"));
    EXPECT_TRUE(f.logged("again 2"));
}

TEST(RoutineFrames, NextFrameFromAnUpdateResumesInTheNextFrame) {
    SceneFixture f;
    ASSERT_TRUE(
        f.loadSceneText(R"({"objects":[{"name":"U", "components":[{"type":"Waiter"}, {"type":"UpdateStarter"}]}]})"));
    f.frames(4);
    // The routine starts in the middle of frame 2, and its first wait must not end later in that
    // same frame.
    EXPECT_EQ(f.logs(LogLevel::Info), (std::vector<std::string>{"before 2", "after 3", "again 4"}));
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateInTheSameFrame) {
    f.frames(1);
    w->StartCoroutine(w->AtEndOfFrame());
    f.frames(1);
    EXPECT_TRUE(f.logged("end of frame 2"));  // frame 1 had ended before it started
}

TEST_F(Routines, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
    w->StartCoroutine(w->Parent());
    f.simulate(1);
    // At 60 frames a second 0.5 s is reached in frame 30. The parent follows in that same frame,
    // after the child's last line.
    EXPECT_EQ(f.logs(LogLevel::Info), (std::vector<std::string>{"child done 30", "parent resumed 30"}));
}

TEST_F(Routines, AsyncResultsResumeTheRoutineLater) {
    w->StartCoroutine(w->AwaitsPending());
    f.frames(3);
    EXPECT_TRUE(f.logs(LogLevel::Info).empty());
    w->pending.Complete(42);  // a platform finishing between frames
    f.frames(1);
    EXPECT_TRUE(f.logged("got 42 in frame 4"));
    // Already complete: no wait at all.
    w->StartCoroutine(w->AwaitsPending());
    EXPECT_TRUE(f.logged("got 42 in frame 4"));
    // The second line has the same text as the first, so only the count shows that the routine ran
    // again without a frame passing.
    EXPECT_EQ(f.logs(LogLevel::Info).size(), 2u);
}

TEST_F(Routines, WaitUntilChecksOnceAFrame) {
    w->StartCoroutine(w->Until(3));
    f.frames(5);
    // The condition still holds in frames 4 and 5, but the routine ended at its first success, so
    // there is one line.
    EXPECT_EQ(f.logs(LogLevel::Info), std::vector<std::string>{"until 3"});
}

TEST_F(Routines, StopEndsThem) {
    RoutineHandle h = w->StartCoroutine(w->Forever());
    f.frames(2);
    EXPECT_TRUE(h.running());
    w->StopCoroutine(h);
    // Stopping takes effect at once, without waiting for a frame.
    EXPECT_FALSE(h.running());
    f.frames(2);
    EXPECT_EQ(f.logs(LogLevel::Info).size(), 2u);
    w->StartCoroutine(w->Forever());
    w->StartCoroutine(w->Forever());
    w->StopAllCoroutines();
    f.frames(2);
    // Still the two lines from the first routine: the two new ones were stopped before any frame
    // could resume them.
    EXPECT_EQ(f.logs(LogLevel::Info).size(), 2u);
}

TEST_F(Routines, EndWithTheirObject) {
    RoutineHandle h = w->StartCoroutine(w->Forever());
    f.frames(1);
    f.find("/W")->SetActive(false);
    EXPECT_FALSE(h.running());
    f.find("/W")->SetActive(true);
    f.frames(2);
    // Switching the object on again does not revive the routine, so the single line from the first
    // frame stays the only one.
    EXPECT_EQ(f.logs(LogLevel::Info).size(), 1u);

    h = w->StartCoroutine(w->Forever());
    Destroy(f.find("/W"));
    f.frames(3);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(f.logs(LogLevel::Info).size(), 2u);  // one more in the frame it was destroyed

    // Starting one on an inactive object is an error, not a routine.
    auto* v = f.find("/V")->GetComponent<Waiter>();
    f.find("/V")->SetActive(false);
    // The caller still gets a handle back, one that is not running, so it can be queried without a
    // special case.
    EXPECT_FALSE(v->StartCoroutine(v->Forever()).running());
    EXPECT_EQ(f.logs(LogLevel::Error).size(), 1u);
}

TEST_F(Routines, EndWithTheirScene) {
    // The handle can still be asked after the load has replaced the scene; w cannot.
    RoutineHandle h = w->StartCoroutine(w->Forever());
    ASSERT_TRUE(f.loadSceneText(R"({"objects": []})"));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(f.world().scheduler().liveCount(), 0u);
    f.frames(3);
    EXPECT_TRUE(f.logs(LogLevel::Info).empty());
}

TEST_F(Routines, ARoutineSwitchedOffWhileLowerOnTheStackEndsCleanly) {
    auto* v = f.find("/V")->GetComponent<Waiter>();
    // The inner routine switches off W while the outer one is still executing. C++ allows a
    // coroutine to be destroyed only while it is suspended, so the outer frame has to survive
    // until control has left it.
    RoutineHandle h = w->StartCoroutine(w->StartsOther(v));
    // The outer routine was ended by the inner one; it never runs again.
    EXPECT_FALSE(h.running());
    f.frames(3);
    auto lines = f.logs(LogLevel::Info);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "outer after wait"), 0);
    // Covers both routines: the outer one was ended, and Deactivates finished after its one-frame
    // wait.
    EXPECT_EQ(f.world().scheduler().liveCount(), 0u);
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithAnError) {
    w->StartCoroutine(w->Throws());
    // The first frame resumes the routine and it throws; the second shows that frames go on
    // running afterwards.
    f.frames(2);
    EXPECT_TRUE(f.logged("routine failed: bad thing"));
    // A failed routine is removed from the scheduler like one that finished.
    EXPECT_EQ(f.world().scheduler().liveCount(), 0u);
}
