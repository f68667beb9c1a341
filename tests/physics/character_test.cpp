// The character controller: standing on a floor, sliding along a wall, climbing a small step but
// not a tall one, and meeting triggers.
#include <gtest/gtest.h>

#include "physics/contact_log.h"
#include "support/scene_fixture.h"

using namespace horde;
using test::ContactLog;

namespace {

struct CharacterMotion : ::testing::Test {
    test::SceneFixture f;
    CharacterController* cc = nullptr;
    void load(const std::string& extra) {
        ContactLog::entries().clear();
        ASSERT_TRUE(f.loadSceneText(R"({"objects":[
            {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[40,1,40]}]},
            {"name":"Player","position":[0,0.5,0],"components":[
                {"type":"CharacterController","center":[0,1,0],"radius":0.5,"height":2},{"type":"ContactLog"}]})" +
                                    extra + "]}"))
            << f.lastError();
        cc = f.find("/Player")->GetComponent<CharacterController>();
    }
    Vector3 pos() const { return cc->transform().position(); }
    // Walks with a constant fall, one move per frame; returns the flags seen.
    int walk(Vector3 perFrame, int frames) {
        int flags = 0;
        for (int i = 0; i < frames; ++i) {
            f.frames(1, 50);
            flags |= cc->Move(perFrame + Vector3(0, -0.2f, 0));
        }
        return flags;
    }
};

}  // namespace

TEST_F(CharacterMotion, FallsOntoTheFloorAndIsGrounded) {
    load("");
    EXPECT_FALSE(cc->isGrounded());
    int flags = walk(Vector3::zero(), 10);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(flags & CollisionFlagsBelow);
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);
    // Walking on flat ground keeps it on the floor and grounded.
    walk(Vector3(0.1f, 0, 0), 20);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);
    EXPECT_NEAR(pos().x, 2.0f, 0.01f);
    EXPECT_NEAR(cc->velocity().x, 5.0f, 0.1f);  // 0.1 m per 1/50 s
    // Off the edge it falls and is no longer grounded.
    cc->transform().setPosition(Vector3(30, 0.5f, 0));
    cc->Move(Vector3(0, -0.1f, 0));
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(CharacterMotion, SlidesAlongAWall) {
    load(R"(,{"name":"Wall","position":[3,1,0],"components":[{"type":"BoxCollider","size":[1,4,40]}]})");
    walk(Vector3::zero(), 5);
    int flags = walk(Vector3(0.1f, 0, 0.1f), 40);
    EXPECT_TRUE(flags & CollisionFlagsSides);
    EXPECT_NEAR(pos().x, 2.0f, 0.05f);  // wall face at 2.5, radius 0.5
    EXPECT_GT(pos().z, 3.8f);           // kept most of its motion along the wall
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterMotion, ClimbsASmallStepButNotATallOne) {
    load(R"(,{"name":"Step","position":[-2,0.1,4],"components":[{"type":"BoxCollider","size":[2,0.2,4]}]},
            {"name":"Ledge","position":[2,0.25,4],"components":[{"type":"BoxCollider","size":[2,0.5,4]}]})");
    walk(Vector3::zero(), 5);
    Vector3 start = pos();
    cc->transform().setPosition(Vector3(-2, start.y, 0));
    walk(Vector3(0, 0, 0.1f), 40);
    EXPECT_NEAR(pos().y, 0.2f, 0.03f);
    EXPECT_GT(pos().z, 3.5f);
    EXPECT_TRUE(cc->isGrounded());
    // And down again on the far side.
    walk(Vector3(0, 0, 0.1f), 30);
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);

    cc->transform().setPosition(Vector3(2, start.y, 0));
    walk(Vector3::zero(), 3);
    walk(Vector3(0, 0, 0.1f), 40);
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);
    EXPECT_NEAR(pos().z, 1.5f, 0.05f);  // ledge face at 2, radius 0.5
}

TEST_F(CharacterMotion, MeetsTriggersOnBothSides) {
    load(
        R"(,{"name":"Zone","position":[0,1,5],"components":[{"type":"BoxCollider","size":[4,2,2],"isTrigger":true},{"type":"ContactLog"}]})");
    walk(Vector3(0, 0, 0.1f), 100);
    EXPECT_GT(pos().z, 9.0f);  // walked through the trigger
    EXPECT_EQ(ContactLog::count("TriggerEnter", "Zone", "Player"), 1);
    EXPECT_EQ(ContactLog::count("TriggerEnter", "Player", "Zone"), 1);
    EXPECT_EQ(ContactLog::count("TriggerExit", "Zone", "Player"), 1);
    EXPECT_GT(ContactLog::count("TriggerStay", "Player", "Zone"), 10);
}

TEST_F(CharacterMotion, StepsOutOfWhatMovedIntoIt) {
    load(R"(,{"name":"Zombie","position":[3,1,0],"components":[{"type":"CapsuleCollider","radius":0.4,"height":2}]})");
    walk(Vector3::zero(), 5);
    // The zombie walks into the player (a collider moved by hand, as agents do).
    f.find("/Zombie")->transform().setPosition(Vector3(0.6f, 1, 0));
    f.frames(1, 50);
    cc->Move(Vector3(0, -0.01f, 0));
    EXPECT_LT(pos().x, -0.25f);  // centres at least radius + radius apart
    EXPECT_NEAR(pos().y, 0.0f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
}
