// Wheel colliders under a body: the suspension holds it up, the motor drives it, the brake
// stops it, and steering turns it.
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {

// Floor, 800 kg body and four wheel children are rebuilt for each test, and the pointers kept here
// belong to that scene.
struct Car : ::testing::Test {
    test::SceneFixture f;
    std::vector<WheelCollider*> wheels;
    Rigidbody* body = nullptr;
    void SetUp() override {
        std::string wheel = R"({"type":"WheelCollider","radius":0.35,"suspensionDistance":0.3})";
        std::string wheelsJson;
        // Order matters: entries 0 and 1 sit at z 1.5, the front, and drive() steers by index.
        const char* corners[] = {"[-0.9,-0.2,1.5]", "[0.9,-0.2,1.5]", "[-0.9,-0.2,-1.5]", "[0.9,-0.2,-1.5]"};
        for (int i = 0; i < 4; ++i)
            wheelsJson += std::string(i ? "," : "") + R"({"name":"Wheel)" + std::to_string(i) + R"(","position":)" +
                          corners[i] + R"(,"components":[)" + wheel + "]}";
        ASSERT_TRUE(f.loadSceneText(R"({"objects":[
            {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[200,1,200]}]},
            {"name":"Car","position":[0,1,0],"components":[{"type":"BoxCollider","size":[2,0.5,4]},{"type":"Rigidbody","mass":800}],
             "children":[)" + wheelsJson +
                                    "]}]}"))
            << f.lastError();
        body = f.find("/Car")->GetComponent<Rigidbody>();
        for (int i = 0; i < 4; ++i)
            wheels.push_back(f.find("/Car/Wheel" + std::to_string(i))->GetComponent<WheelCollider>());
    }
    // Sets all four wheels, then runs at 50 steps a second. The values stay on the wheels until
    // the next call, so each call passes all three; only the front pair steers.
    void drive(float motor, float brake, float steer, double seconds) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->motorTorque = motor;
            wheels[i]->brakeTorque = brake;
            wheels[i]->steerAngle = i < 2 ? steer : 0;
        }
        f.simulate(seconds, 50);
    }
};

}  // namespace

TEST_F(Car, SuspensionHoldsTheBodyUp) {
    drive(0, 0, 0, 2);
    for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded());
    float y = f.find("/Car")->transform().position().y;
    // The floor's top is at 0 and the body is 0.5 high, so a centre at 0.5 leaves 0.25 beneath it.
    EXPECT_GT(y, 0.5f);  // body bottom clear of the floor
    EXPECT_LT(y, 0.8f);
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    // 800 * 9.81 / 4 is 1962, and the centred body loads the wheels evenly.
    EXPECT_NEAR(hit.force, 800 * 9.81f / 4, 100);  // each wheel carries a quarter
    EXPECT_EQ(hit.normal, Vector3::up());
}

TEST_F(Car, MotorDrivesBrakeStopsAndSteeringTurns) {
    // Lets the car settle on its suspension first, so the drop from the start height does not mix
    // with the drive.
    drive(0, 0, 0, 1);
    drive(300, 0, 0, 3);
    Vector3 v = body->velocity();
    EXPECT_GT(v.z, 2.0f);  // forward is +z
    EXPECT_LT(std::fabs(v.x), 0.2f);
    EXPECT_GT(wheels[0]->rpm(), 10);
    float z = f.find("/Car")->transform().position().z;
    EXPECT_GT(z, 2.0f);

    drive(0, 3000, 0, 3);
    EXPECT_LT(body->velocity().magnitude(), 0.1f);

    drive(300, 0, 30, 3);
    float yaw = f.find("/Car")->transform().eulerAngles().y;
    EXPECT_GT(yaw, 10);  // turned right (clockwise seen from above)
    // A left turn fails either way: as a negative angle it misses the lower bound, as one near 350
    // this one.
    EXPECT_LT(yaw, 180);

    // In the air the wheels spin freely and report no ground.
    f.find("/Car")->transform().setPosition(Vector3(0, 20, 0));
    // A tenth of a second drops the car only about 5 cm from 20 m, far from landing.
    drive(300, 0, 0, 0.1);
    for (WheelCollider* w : wheels) EXPECT_FALSE(w->isGrounded());
}
