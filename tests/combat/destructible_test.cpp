// Props that break: what starts the destroy routine (a bullet, a fast body), the delayed
// fracture, the broken version's place and lifetime, slow motion, blasts, and a prop with no
// broken version.
#include <gtest/gtest.h>

#include "game/combat/DestructibleObject.h"
#include "platform/kit.h"
#include "platform/physics.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {
// A crate 5 m ahead of the origin; a shooter's round is added by the tests that need one.
std::string range(const std::string& crateFields, const std::string& objects = "") {
    // Both arguments are pasted after a finished JSON value, so each must be empty or start with a
    // comma. The crate is a 1 m cube centred at z 5, which puts its near face at 4.5 and its top
    // at y 1; the distances and times in the tests rest on that.
    return R"({"objects": [
  {"name": "Slowmotion", "components": [{"type": "QorSlowmotion"}]},
  {"name": "Crate", "position": [0, 0.5, 5], "components": [
     {"type": "BoxCollider", "size": [1, 1, 1]},
     {"type": "DestructibleObject", "PositionOffset": [0, 1, 0])" +
           crateFields + R"(}]})" + objects + "]}";
}
// The paths must match the files that Props writes. A crate made without this text has neither a
// broken version nor an effect.
const char* kLinked = R"(, "FracturedObject": "templates/broken.json", "DestructionFX": "templates/dust.json")";
// At speed 100 the round moves about 1.67 m in a sixtieth of a second, so it covers the 4.5 m to
// the crate's near face during the third frame.
std::string round(const char* tag = "Bullet") {
    return std::string(R"(,
  {"name": "Round", "tag": ")") +
           tag + R"(", "position": [0, 0.5, 0], "components": [{"type": "Bullet", "Speed": 100}]})";
}

// Writes the templates in its constructor, so they are there before a test loads a scene that
// names them. The tests look for the names "Broken" and "Dust" given inside the files, not for the
// file names. Only the piece has a Rigidbody; the root has none, so its position can be compared
// exactly after the spawn.
struct Props {
    Props() {
        f.writeFile("templates/broken.json", R"({"name": "Broken", "children": [
          {"name": "Piece", "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody"}]}]})");
        f.writeFile("templates/dust.json", R"({"name": "Dust"})");
    }
    // Reports the loader's message as a failure and returns the result, so that the caller's
    // ASSERT_TRUE can end the test.
    bool load(const std::string& doc) {
        const bool ok = f.loadSceneText(doc);
        if (!ok) ADD_FAILURE() << f.lastError();
        return ok;
    }
    /// Unscaled times of the records of a kind for an object.
    std::vector<double> when(const std::string& kind, const std::string& object) const {
        // Reads the recorded trace, not the scene, so it still answers for objects that are
        // already destroyed. The result is empty when nothing matches, and its size serves as a
        // count.
        std::vector<double> t;
        for (const Value& r : f.records(kind))
            if (r.find("object")->asString() == object) t.push_back(r.find("real")->asNumber());
        return t;
    }
    SceneFixture f;
};
}  // namespace

TEST(Destructible, ABulletBreaksItAndTheBrokenVersionStaysItsTime) {
    Props p;
    ASSERT_TRUE(p.load(range(kLinked, round())));
    p.f.frames(3, 60);  // the round meets the crate in the third frame
    GameObject* broken = p.f.find("/Broken");
    ASSERT_NE(broken, nullptr) << "the delayed call with no delay breaks it at once";
    EXPECT_EQ(broken->transform().position(), Vector3(0, 1.5f, 5)) << "at the prop's position and offset";
    // As a root object the broken version is not taken away with the crate when that is destroyed.
    EXPECT_EQ(broken->transform().parent(), nullptr);
    EXPECT_EQ(p.when("spawn", "/Crate/Dust").size(), 1u) << "the effect, on the prop";
    // Two frames are about 0.033 s, well past the hundredth of a second.
    p.f.frames(2, 60);
    EXPECT_EQ(p.f.find("/Crate"), nullptr) << "the prop goes a hundredth of a second later, effect and all";
    p.f.simulate(15.1);
    EXPECT_EQ(p.f.find("/Broken"), nullptr);
    const std::vector<double> spawned = p.when("spawn", "/Broken"), removed = p.when("destroy", "/Broken");
    ASSERT_EQ(spawned.size(), 1u);
    ASSERT_EQ(removed.size(), 1u);
    // Objects go at a frame, so the removal can come up to one frame after the 15 seconds are
    // over; the tiny extra term absorbs rounding.
    EXPECT_NEAR(removed[0] - spawned[0], 15, 1.0 / 60 + 1e-6);
}

// The speed limit is strict, so exactly 5 does not break the crate, and the tag is compared with
// case: "bullet" is not "Bullet".
TEST(Destructible, OnlyATaggedBulletOrABodyFasterThanFiveMetresASecondBreaksIt) {
    struct Case {
        const char* what;
        const char* tag;  // the body's tag
        float speed;      // the body's speed towards the crate
        bool breaks;
    } cases[] = {
        {"an untagged body at 4.9 m/s", "Untagged", 4.9f, false},
        {"an untagged body at exactly 5 m/s", "Untagged", 5, false},
        {"an untagged body at 5.1 m/s", "Untagged", 5.1f, true},
        {"a slow body tagged Bullet", "Bullet", 1, true},
        {"a slow body tagged bullet", "bullet", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Props p;
        // The ball's front starts at z 3.25, 1.25 m short of the crate. Without gravity it keeps
        // its height, and even at 1 m/s it arrives after 1.25 s, inside the 2 s simulated, so an
        // unbroken crate has really been struck.
        ASSERT_TRUE(p.load(range(kLinked, std::string(R"(,
  {"name": "Ball", "tag": ")") + c.tag + R"(", "position": [0, 0.5, 3], "components": [
     {"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody", "useGravity": false, "mass": 5}]})")));
        p.f.find("/Ball")->GetComponent<Rigidbody>()->setVelocity(Vector3(0, 0, c.speed));
        p.f.simulate(2);
        EXPECT_EQ(p.f.find("/Broken") != nullptr, c.breaks);
    }
    {
        SCOPED_TRACE("a round tagged bullet");
        Props p;
        // The round is far faster than 5 m/s, yet the crate stands: for a round the tag decides,
        // not the speed.
        ASSERT_TRUE(p.load(range(kLinked, round("bullet"))));
        p.f.simulate(0.5);
        EXPECT_EQ(p.f.find("/Broken"), nullptr);
    }
}

TEST(Destructible, TheFractureWaitsItsTimeAndABlastBreaksItAtOnce) {
    {
        SCOPED_TRACE("a bullet with TimeToFracture 2");
        Props p;
        ASSERT_TRUE(p.load(range(std::string(kLinked) + R"(, "TimeToFracture": 2)", round())));
        // The hit comes at about 0.05 s, so the fracture is due near 2.05 s. The checks at 1.9 s
        // and 2.1 s lie on either side of it.
        p.f.simulate(1.9);
        EXPECT_EQ(p.f.find("/Broken"), nullptr);
        EXPECT_NE(p.f.find("/Crate/Dust"), nullptr);
        p.f.simulate(0.2);
        EXPECT_NE(p.f.find("/Broken"), nullptr);
    }
    {
        SCOPED_TRACE("a blast while the fracture is pending");
        Props p;
        // The blast is 2 m from the crate's centre with a radius of 4, so it reaches the crate.
        // ExplodeOnStart is off to let the test fire it while the bullet's delayed call is still
        // waiting.
        ASSERT_TRUE(p.load(range(std::string(kLinked) + R"(, "TimeToFracture": 3)", round() + R"(,
  {"name": "Blast", "position": [2, 0.5, 5], "components": [{"type": "Explosion", "Radius": 4, "ExplodeOnStart": false}]})")));
        p.f.simulate(0.5);
        EXPECT_EQ(p.f.find("/Broken"), nullptr);
        p.f.find("/Blast")->GetComponent<Explosion>()->Explode();
        p.f.frames(1, 60);
        EXPECT_NE(p.f.find("/Broken"), nullptr) << "at once";
        // Runs past 3.05 s, when the bullet's delayed call falls due, to show that it does not
        // spawn a second broken version.
        p.f.simulate(3);
        EXPECT_EQ(p.when("spawn", "/Broken").size(), 1u) << "the pending call finds the prop gone";
    }
    {
        SCOPED_TRACE("a blast with no bullet: no effect, no delay");
        Props p;
        // ExplodeOnStart is left out here, and the blast goes off by itself within the first
        // frame.
        ASSERT_TRUE(p.load(range(std::string(kLinked) + R"(, "TimeToFracture": 3)", R"(,
  {"name": "Blast", "position": [2, 0.5, 5], "components": [{"type": "Explosion", "Radius": 4}]})")));
        p.f.frames(1, 60);
        EXPECT_NE(p.f.find("/Broken"), nullptr);
        EXPECT_TRUE(p.when("spawn", "/Crate/Dust").empty());
    }
}

TEST(Destructible, WithoutABrokenVersionItWarnsAndStaysButSlowMotionComes) {
    Props p;
    ASSERT_TRUE(p.load(range(R"(, "DoSlowmotionWhenDestroy": true)", round())));
    p.f.frames(3, 60);
    EXPECT_TRUE(p.f.logged("There is no 'Fractured Object' linked in Crate"));
    EXPECT_NEAR(Time::timeScale(), 0.1f, 0.01f);
    // A direct call, without a hit or a delay, must also leave the crate whole and its fractured
    // state unset.
    p.f.find("/Crate")->GetComponent<DestructibleObject>()->FractureThisObject();
    p.f.simulate(1);
    EXPECT_NE(p.f.find("/Crate"), nullptr);
    EXPECT_FALSE(p.f.find("/Crate")->GetComponent<DestructibleObject>()->isFractured());
}

TEST(Destructible, ABulletRestingOnItSpawnsAnEffectEveryStepButBreaksItOnce) {
    Props p;
    // The slug's centre is at y 1.2 with a radius of 0.2, so it starts touching the crate's top at
    // y 1, and gravity keeps it there.
    ASSERT_TRUE(p.load(range(std::string(kLinked) + R"(, "TimeToFracture": 2)", R"(,
  {"name": "Slug", "tag": "Bullet", "position": [0, 1.2, 5], "components": [
     {"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody"}]})")));
    p.f.simulate(1);
    // Many contacts, one fracture: the count is taken at 1 s, before the break due at about 2 s,
    // and the later check finds a single broken version. The bound of 20 is loose so that it does
    // not depend on the exact number of steps.
    const size_t effects = p.when("spawn", "/Crate/Dust").size();
    EXPECT_GT(effects, 20u) << "one a physics step while it rests there";
    EXPECT_EQ(p.f.find("/Broken"), nullptr);
    p.f.simulate(1.5);
    EXPECT_EQ(p.when("spawn", "/Broken").size(), 1u);
    EXPECT_EQ(p.f.find("/Crate"), nullptr);
}

TEST(Destructible, SlowMotionForAJumpAsksForAPlayerInTheAir) {
    struct Case {
        const char* what;
        const char* player;  // the scene's character, if any
        bool jumping;
        bool slow;
    } cases[] = {
        {"no character in the scene", "", false, false},
        {"a character on its feet", R"(, {"name": "Player", "components": [{"type": "QorCharacterController"}]})",
         false, false},
        {"a character in a jump",
         R"(, {"name": "Player", "position": [0, 100, 0], "components": [{"type": "QorCharacterController"}]})", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Props p;
        // The one second delay keeps the crate, and the effect parented to it, alive for the
        // checks three frames later. It also shows that slow motion begins at the hit and not at
        // the fracture.
        ASSERT_TRUE(
            p.load(range(std::string(kLinked) + R"(, "DoSlowmotionWhenPlayerIsJumping": true, "TimeToFracture": 1)",
                         round() + c.player)));
        // The first case has no character, so the lookup gives null and nothing is set. The
        // jumping one stands 100 m up, too high to land within three frames.
        if (auto* player = World::current().FindObjectOfType<QorCharacterController>()) player->IsJumping = c.jumping;
        p.f.frames(3, 60);
        ASSERT_NE(p.f.find("/Crate/Dust"), nullptr) << "the round has struck";
        EXPECT_NEAR(Time::timeScale(), c.slow ? 0.1f : 1, 0.01f);
    }
}
