// Particle systems and line renderers as data: bursts, lifetimes, and the game's generator
// left alone.
#include <gtest/gtest.h>

#include "platform/rendering.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {
// With `playOnAwake` off nothing is emitted during loading, so the test decides when the burst
// starts.
const char* kBlood = R"({"objects":[{"name":"Blood","components":[{"type":"ParticleSystem",
    "burstCount":30,"startLifetime":0.5,"duration":0.3,"playOnAwake":false,"gravityModifier":1}]}]})";
}

TEST(Particles, ABurstLivesItsLifetimeAndThenTheSystemStops) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kBlood)) << f.lastError();
    auto* ps = f.find("/Blood")->GetComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 30);
    f.simulate(0.2);
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_LT(ps->particles()[0].velocity.y, 3.0f) << "gravity pulls the spray down";
    // The total of 0.2 + 0.5 = 0.7 s is past both the 0.3 s duration and the last particle's death
    // at 0.6 s, so a system that does not loop must have stopped by itself.
    f.simulate(0.5);  // past the longest lifetime (0.5 × 1.2)
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(Particles, LoopingEmissionIsCappedAndEffectsLeaveTheGameRandomNumbersAlone) {
    // Each call builds a new world with the same seed, 7, runs it for a second and returns the
    // next random number. A single draw by the particles from the world's generator would shift
    // that number away from the empty scene's.
    auto gameNumbers = [](const char* doc) {
        test::SceneFixture f(7);
        EXPECT_TRUE(f.loadSceneText(doc)) << f.lastError();
        f.simulate(1.0);
        return f.world().random().next();
    };
    const char* looping = R"({"objects":[{"name":"Fx","components":[{"type":"ParticleSystem",
        "loop":true,"duration":0.1,"rateOverTime":500,"burstCount":50,"maxParticles":120,"startLifetime":5}]}]})";
    EXPECT_EQ(gameNumbers(looping), gameNumbers(R"({"objects":[]})"));

    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(looping)) << f.lastError();
    // A burst of 50 plus 500 a second would give at least 550 particles, and with a 5 s lifetime
    // hardly one has expired, so the count rests exactly on the cap of 120.
    f.simulate(1.0);
    auto* ps = f.find("/Fx")->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->particleCount(), 120);
    ps->Stop(true);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(LineRenderer, PointsOutsideTheStripAreIgnored) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"Gun","position":[1,0,0],"components":[
        {"type":"LineRenderer","positions":[[0,0,0],[0,0,5]],"useWorldSpace":false}]}]})"))
        << f.lastError();
    auto* line = f.find("/Gun")->GetComponent<LineRenderer>();
    // Index 2 is one past the two points: writing there must not lengthen the strip.
    line->SetPosition(2, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    ASSERT_EQ(line->positionCount(), 2);
    // The points are local here, so (0, 0, 5) is moved by the object's position (1, 0, 0).
    EXPECT_EQ(line->worldPosition(1), Vector3(1, 0, 5));
    EXPECT_EQ(line->GetPosition(5), Vector3::zero());
}
