// Colliders without a rigid body that move about (a crowd's bodies and locators) wait outside
// Bullet's world while nothing that meets them is near; they must still block a character's
// sweep, stop a falling body, and meet triggers and kinematic bodies the moment one comes close.
#include <gtest/gtest.h>

#include "physics/contact_log.h"
#include "support/scene_fixture.h"

using namespace horde;
using test::ContactLog;

namespace {

struct Roaming : ::testing::Test {
    test::SceneFixture f;
    void SetUp() override { ContactLog::entries().clear(); }
    void load(const std::string& objects) {
        ASSERT_TRUE(f.loadSceneText(R"({"objects":[
            {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[200,1,200]}]})" +
                                    objects + "]}"))
            << f.lastError();
    }
    // Carries the object about far from everything for a while, then puts it at `at`.
    void wanderThenPut(const char* path, Vector3 at) {
        GameObject* o = f.find(path);
        for (int i = 0; i < 20; ++i) {
            o->transform().setPosition(Vector3(60.0f + i * 0.1f, 0, 60));
            f.frames(1, 50);
        }
        o->transform().setPosition(at);
    }
};

const char* kPost = R"(,{"name":"Post","position":[60,0,60],"components":[
    {"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":2},{"type":"ContactLog"}]})";

}  // namespace

TEST_F(Roaming, AMovedColliderStillBlocksACharacterThatWalksIntoIt) {
    load(std::string(kPost) + R"(,{"name":"Player","position":[0,0,0],"components":[
        {"type":"CharacterController","center":[0,1,0],"radius":0.5,"height":2}]})");
    wanderThenPut("/Post", Vector3(3, 0, 0));
    auto* cc = f.find("/Player")->GetComponent<CharacterController>();
    for (int i = 0; i < 30; ++i) {
        f.frames(1, 50);
        cc->Move(Vector3(0.2f, -0.1f, 0));
    }
    // Stopped at the post: its radius and the character's apart, less the skin.
    EXPECT_NEAR(cc->transform().position().x, 3.0f - 0.9f, 0.05f);
}

TEST_F(Roaming, AMovedColliderStopsAFallingBodyAndBothHearOfIt) {
    load(std::string(kPost) + R"(,{"name":"Ball","position":[0,4,0],"components":[
        {"type":"SphereCollider","radius":0.25},{"type":"Rigidbody","useGravity":false},{"type":"ContactLog"}]})");
    wanderThenPut("/Post", Vector3(0, 0, 0));
    f.find("/Ball")->GetComponent<Rigidbody>()->useGravity = true;
    f.frames(100, 50);
    // It rests on the post's top (2 m up), not on the floor.
    EXPECT_NEAR(f.find("/Ball")->transform().position().y, 2.25f, 0.05f);
    EXPECT_EQ(ContactLog::count("CollisionEnter", "Post", "Ball"), 1);
    EXPECT_EQ(ContactLog::count("CollisionEnter", "Ball", "Post"), 1);
}

TEST_F(Roaming, AMovedTriggerMeetsAKinematicBodyThatComesClose) {
    load(R"(,{"name":"Zone","position":[60,0,60],"components":[
            {"type":"SphereCollider","radius":0.5,"isTrigger":true},{"type":"ContactLog"}]},
        {"name":"Mover","position":[-5,0,0],"components":[
            {"type":"SphereCollider","radius":0.25},{"type":"Rigidbody","isKinematic":true},{"type":"ContactLog"}]})");
    wanderThenPut("/Zone", Vector3(0, 0, 0));
    GameObject* mover = f.find("/Mover");
    for (float x = -5; x <= 5; x += 0.1f) {
        mover->transform().setPosition(Vector3(x, 0, 0));
        f.frames(1, 50);
    }
    EXPECT_EQ(ContactLog::count("TriggerEnter", "Zone", "Mover"), 1);
    EXPECT_EQ(ContactLog::count("TriggerExit", "Zone", "Mover"), 1);
}
