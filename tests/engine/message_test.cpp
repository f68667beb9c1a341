// Named messages (to an object and upwards) and delayed calls by name.
#include <gtest/gtest.h>

#include "engine/probes.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {

// The fixture's hierarchy is uneven on purpose. Low carries two Receivers, one of them disabled,
// Mid carries none and Top carries one, so a test can tell a message to one object from one that
// climbs. Asleep is inactive, and Clock holds the Linker for the delayed calls.
class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.loadSceneText(R"({"objects":[
          {"name":"Top", "components":[{"type":"Receiver"}], "children":[
            {"name":"Mid", "children":[
              {"name":"Low", "components":[{"type":"Receiver"}, {"type":"Receiver", "enabled":false}]}]}]},
          {"name":"Asleep", "active":false, "components":[{"type":"Receiver"}]},
          {"name":"Clock", "components":[{"type":"Linker"}]}]})"))
            << f.lastError();
    }
    SceneFixture f;
};

}  // namespace

TEST_F(Messages, ReachEveryHandlerOfTheObject) {
    // Disabled components receive messages too; numbers convert to the parameter's type.
    EXPECT_TRUE(f.find("/Top/Mid/Low")->SendMessage("Hit", std::any(25)));
    EXPECT_EQ(f.logs(LogLevel::Info), (std::vector<std::string>{"Low got Hit 25", "Low got Hit 25"}));
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
}

TEST_F(Messages, UpwardsReachTheObjectAndEachAncestor) {
    EXPECT_TRUE(f.find("/Top/Mid/Low")->SendMessageUpwards("Hit", std::any(2.5)));
    // Hit takes a float and logs it cast to int, so 2.5 shows as 2. Low answers twice, Mid has no
    // handler and is passed over, then Top answers.
    EXPECT_EQ(f.logs(LogLevel::Info), (std::vector<std::string>{"Low got Hit 2", "Low got Hit 2", "Top got Hit 2"}));
    // Mid has no handler of its own, so Top alone satisfies RequireReceiver.
    EXPECT_TRUE(f.find("/Top/Mid")->SendMessageUpwards("Ping", {}, SendMessageOptions::RequireReceiver));
    EXPECT_TRUE(f.logged("Top got Ping"));
}

TEST_F(Messages, RequiredReceiverLogsAnErrorWhenNobodyHandlesIt) {
    EXPECT_FALSE(f.find("/Top/Mid")->SendMessage("Hit", std::any(1)));
    EXPECT_TRUE(f.logged("SendMessage Hit has no receiver! (object /Top/Mid)"));
    EXPECT_FALSE(f.find("/Top/Mid")->SendMessage("Hit", std::any(1), SendMessageOptions::DontRequireReceiver));
    EXPECT_FALSE(f.find("/Top")->SendMessageUpwards("Nothing", {}, SendMessageOptions::DontRequireReceiver));
    // Only the first call logged an error, because the default options require a receiver; the two
    // calls with DontRequireReceiver just return false.
    EXPECT_EQ(f.logs(LogLevel::Error).size(), 1u);
    // Inactive objects receive nothing.
    EXPECT_FALSE(f.find("/Asleep")->SendMessage("Ping"));
    // Ping used the default options, so an inactive target counts as having no receiver and adds
    // the second error.
    EXPECT_EQ(f.logs(LogLevel::Error).size(), 2u);
    EXPECT_FALSE(f.logged("Asleep got Ping"));
}

TEST_F(Messages, AnArgumentOfTheWrongTypeIsAnErrorNotACrash) {
    f.find("/Top")->SendMessage("Hit", std::any(std::string("lots")));
    // Top has a handler named Hit, but a string cannot become its float parameter: one error is
    // logged and the body of Hit never runs.
    EXPECT_EQ(f.logs(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(f.logs(LogLevel::Info).empty());
}

TEST_F(Messages, AReceiverMayDestroyItsObject) {
    Ref<GameObject> top = f.find("/Top");
    f.find("/Top/Mid/Low")->SendMessageUpwards("Explode");
    f.frames(1);
    EXPECT_FALSE(top);
}

TEST_F(Messages, InvokeCallsByNameAfterGameTime) {
    auto* clock = f.find("/Clock")->GetComponent<Linker>();
    clock->Invoke("Bump", 1.0f);
    EXPECT_TRUE(clock->IsInvoking("Bump"));
    f.simulate(0.5);
    // Count starts at 3, and only half of the 1.0 s delay has passed.
    EXPECT_EQ(clock->Count, 3);
    f.simulate(0.5);
    EXPECT_EQ(clock->Count, 4);
    auto bumps = f.records("log");
    ASSERT_EQ(bumps.size(), 1u);
    EXPECT_NEAR(bumps[0].find("time")->asNumber(), 1.0, 1e-6);
    EXPECT_FALSE(clock->IsInvoking("Bump"));

    clock->InvokeRepeating("Bump", 0.5f, 0.25f);
    f.simulate(1.0);  // at 0.5, 0.75, 1.0
    // 4 plus three calls, with the first delay counted from the InvokeRepeating call.
    EXPECT_EQ(clock->Count, 7);
    clock->CancelInvoke("Bump");
    f.simulate(1.0);
    EXPECT_EQ(clock->Count, 7);

    clock->Invoke("NoSuchThing", 0.1f);
    f.simulate(0.2);
    EXPECT_TRUE(f.logged("Invoke: Linker has no operation NoSuchThing"));
}

TEST_F(Messages, InvokeIsCancelledWithItsComponent) {
    auto* clock = f.find("/Clock")->GetComponent<Linker>();
    clock->Invoke("Bump", 1.0f);
    Destroy(clock);
    f.simulate(2.0);
    // Two seconds is past the 1.0 s delay, so silence in both logs means the pending call was
    // dropped, neither run nor failed.
    EXPECT_TRUE(f.logs(LogLevel::Info).empty());
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());

    // And with its object.
    f.world().CreateGameObject("Other")->AddComponent<Linker>()->Invoke("Bump", 0.5f);
    Destroy(f.find("/Other"));
    f.simulate(1.0);
    EXPECT_TRUE(f.logs(LogLevel::Info).empty());
}
