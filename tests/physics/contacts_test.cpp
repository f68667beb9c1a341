// Trigger and collision events: which pairs produce them, enter once, stay every physics step,
// exit once, and the relative velocity of a collision as the bodies met.
#include <gtest/gtest.h>

#include "physics/contact_log.h"
#include "support/scene_fixture.h"

using namespace horde;
using test::ContactLog;

namespace {

struct Contacts : ::testing::Test {
    test::SceneFixture f;
    void SetUp() override { ContactLog::entries().clear(); }
    void load(const std::string& objects) {
        ASSERT_TRUE(f.loadSceneText(R"({"objects":[)" + objects + "]}")) << f.lastError();
    }
    // Moves an object by hand along +x, one physics step per frame.
    void sweep(const char* path, float from, float to, float perFrame = 0.1f) {
        GameObject* o = f.find(path);
        for (float x = from; x <= to + 1e-4f; x += perFrame) {
            o->transform().setPosition(Vector3(x, 0, 0));
            f.frames(1, 50);
        }
    }
    std::vector<int64_t> framesOf(const std::string& event, const std::string& self) {
        std::vector<int64_t> out;
        for (auto& e : ContactLog::entries())
            if (e.event == event && e.self == self) out.push_back(e.frame);
        return out;
    }
};

const char* kZone =
    R"({"name":"Zone","components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true},{"type":"ContactLog"}]})";

}  // namespace

TEST_F(Contacts, TriggerEntersOnceStaysEveryStepAndExitsOnce) {
    load(std::string(kZone) + R"(,{"name":"Mover","position":[-3,0,0],"components":[
        {"type":"SphereCollider","radius":0.25},{"type":"Rigidbody","isKinematic":true},{"type":"ContactLog"}]})");
    sweep("/Mover", -3, 3);
    for (const char* self : {"Zone", "Mover"}) {
        SCOPED_TRACE(self);
        auto enter = framesOf("TriggerEnter", self), stay = framesOf("TriggerStay", self),
             exit = framesOf("TriggerExit", self);
        ASSERT_EQ(enter.size(), 1u);
        ASSERT_EQ(exit.size(), 1u);
        // Inside from x = -1.25 to 1.25: about 25 steps, each with one stay after the enter.
        ASSERT_GE(stay.size(), 20u);
        EXPECT_EQ(stay.front(), enter[0] + 1);
        for (size_t i = 1; i < stay.size(); ++i) EXPECT_EQ(stay[i], stay[i - 1] + 1);
        EXPECT_EQ(exit[0], stay.back() + 1);
    }
    EXPECT_EQ(ContactLog::count("TriggerEnter", "Zone", "Mover"), 1);
    EXPECT_EQ(ContactLog::count("TriggerEnter", "Mover", "Zone"), 1);
    EXPECT_EQ(ContactLog::count("CollisionEnter"), 0);
}

// A collider without a body, moved by hand between frames: the step of the next frame meets it
// where it now stands, though nothing else in the world moved since the last frame.
TEST_F(Contacts, ATriggerMovedBetweenFramesMeetsWhatStandsStill) {
    load(std::string(kZone) + R"(,{"name":"Post","components":[
        {"type":"SphereCollider","radius":0.25},{"type":"Rigidbody","isKinematic":true},{"type":"ContactLog"}]})");
    f.find("/Zone")->transform().setPosition(Vector3(-3, 0, 0));
    f.frames(2, 50);
    sweep("/Zone", -3, 3);
    auto enter = framesOf("TriggerEnter", "Post"), stay = framesOf("TriggerStay", "Post"),
         exit = framesOf("TriggerExit", "Post");
    ASSERT_EQ(enter.size(), 1u);
    ASSERT_EQ(exit.size(), 1u);
    ASSERT_GE(stay.size(), 20u);
    EXPECT_EQ(stay.front(), enter[0] + 1);
    EXPECT_EQ(exit[0], stay.back() + 1);
}

TEST_F(Contacts, TwoStepsInOneFrameGiveTwoStays) {
    load(std::string(kZone) + R"(,{"name":"Mover","components":[
        {"type":"SphereCollider","radius":0.25},{"type":"Rigidbody","isKinematic":true}]})");
    f.frames(2, 50);
    int before = ContactLog::count("TriggerStay", "Zone");
    f.frames(1, 25);
    EXPECT_EQ(ContactLog::count("TriggerStay", "Zone") - before, 2);
}

TEST_F(Contacts, WhichPairsProduceEvents) {
    struct Case {
        const char* mover;                   // components of an object moved through a static trigger and a wall
        int triggerEvents, collisionEvents;  // enters and exits, counted on both sides
    } cases[] = {
        {R"({"type":"SphereCollider","radius":0.25})", 0, 0},  // static collider moved by hand
        {R"({"type":"SphereCollider","radius":0.25},{"type":"Rigidbody","isKinematic":true})", 4, 0},
        {R"({"type":"SphereCollider","radius":0.25,"isTrigger":true})", 0, 0},  // two static triggers
        {R"({"type":"SphereCollider","radius":0.25,"isTrigger":true},{"type":"Rigidbody","isKinematic":true})", 8,
         0},  // zone and wall
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mover);
        ContactLog::entries().clear();
        test::SceneFixture g;
        ASSERT_TRUE(g.loadSceneText(
            std::string(R"({"objects":[)") + kZone +
            R"(,{"name":"Wall","position":[0,0,5],"components":[{"type":"BoxCollider","size":[2,2,2]},{"type":"ContactLog"}]},
                                    {"name":"Mover","components":[)" +
            c.mover + R"(,{"type":"ContactLog"}]}]})"))
            << g.lastError();
        GameObject* m = g.find("/Mover");
        for (float z = -3; z <= 7; z += 0.1f) {
            m->transform().setPosition(Vector3(0, 0, z));
            g.frames(1, 50);
        }
        EXPECT_EQ(ContactLog::count("TriggerEnter") + ContactLog::count("TriggerExit"), c.triggerEvents);
        EXPECT_EQ(ContactLog::count("CollisionEnter"), c.collisionEvents);
    }
}

TEST_F(Contacts, CollisionReportsTheSpeedAtWhichTheBodiesMet) {
    for (float speed : {5.0f, 5.1f}) {
        SCOPED_TRACE(speed);
        ContactLog::entries().clear();
        test::SceneFixture g;
        ASSERT_TRUE(g.loadSceneText(R"({"objects":[
            {"name":"Prop","components":[{"type":"BoxCollider"},{"type":"ContactLog"}]},
            {"name":"Ball","position":[-3,0,0],"components":[{"type":"SphereCollider","radius":0.5},
                {"type":"Rigidbody","useGravity":false},{"type":"ContactLog"}]}]})"))
            << g.lastError();
        g.find("/Ball")->GetComponent<Rigidbody>()->setVelocity(Vector3(speed, 0, 0));
        g.simulate(1.0, 50);
        ASSERT_EQ(ContactLog::count("CollisionEnter", "Prop", "Ball"), 1);
        ASSERT_EQ(ContactLog::count("CollisionEnter", "Ball", "Prop"), 1);
        for (auto& e : ContactLog::entries()) {
            if (e.event != "CollisionEnter") continue;
            if (e.self == "Prop") {
                EXPECT_FLOAT_EQ(e.relativeVelocity.magnitude(), speed);
                EXPECT_GT(e.relativeVelocity.x, 0);  // the ball comes at the prop along +x
                EXPECT_EQ(e.relativeVelocity.magnitude() > 5.0f, speed > 5.0f);
                EXPECT_TRUE(e.otherHasBody);
                EXPECT_GT(e.contacts, 0u);
            } else {
                EXPECT_LT(e.relativeVelocity.x, 0);
                EXPECT_FALSE(e.otherHasBody);
            }
        }
        // The ball was stopped by the box and no longer moves at that speed.
        EXPECT_LT(g.find("/Ball")->GetComponent<Rigidbody>()->velocity().magnitude(), 1.0f);
        EXPECT_LT(g.find("/Ball")->transform().position().x, -0.9f);
    }
}

TEST_F(Contacts, RestingBodyStaysInContactUntilLifted) {
    load(
        R"({"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[10,1,10]},{"type":"ContactLog"}]},
            {"name":"Crate","position":[0,1,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})");
    f.simulate(2.0, 50);
    EXPECT_EQ(ContactLog::count("CollisionEnter", "Floor", "Crate"), 1);
    EXPECT_NEAR(f.find("/Crate")->transform().position().y, 0.5f, 0.05f);
    int stays = ContactLog::count("CollisionStay", "Floor");
    f.frames(10, 50);
    EXPECT_EQ(ContactLog::count("CollisionStay", "Floor") - stays, 10);
    f.find("/Crate")->transform().setPosition(Vector3(0, 5, 0));
    f.frames(2, 50);
    EXPECT_EQ(ContactLog::count("CollisionExit", "Floor", "Crate"), 1);
}

TEST_F(Contacts, ALeavingColliderEndsItsContactsAtOnce) {
    load(std::string(kZone) + R"(,{"name":"Mover","components":[
        {"type":"SphereCollider","radius":0.25},{"type":"Rigidbody","isKinematic":true},{"type":"ContactLog"}]})");
    f.frames(3, 50);
    ASSERT_EQ(ContactLog::count("TriggerEnter", "Zone", "Mover"), 1);
    f.find("/Mover")->GetComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(ContactLog::count("TriggerExit", "Zone", "Mover"), 1);  // before any further step
    EXPECT_EQ(ContactLog::count("TriggerExit", "Mover"), 0);          // the leaving side is not told
    f.frames(3, 50);
    EXPECT_EQ(ContactLog::count("TriggerExit", "Zone", "Mover"), 1);
    f.find("/Mover")->GetComponent<Collider>()->setEnabled(true);
    f.frames(1, 50);
    EXPECT_EQ(ContactLog::count("TriggerEnter", "Zone", "Mover"), 2);
    // A destroyed trigger: the body inside hears that it left.
    Destroy(f.find("/Zone"));
    f.frames(1, 50);
    EXPECT_EQ(ContactLog::count("TriggerExit", "Mover", "Zone"), 1);
}
