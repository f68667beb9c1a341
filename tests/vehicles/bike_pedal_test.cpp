// The bike's crank: turned by the back wheel's torque in proportion to the speed while the bike
// is on the ground, with both pedals kept level under the rider's feet.
#include <gtest/gtest.h>

#include "game/vehicles/BikePedal.h"
#include "platform/physics.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {
// A bike floating without gravity, rolled 15 degrees, so that its speed is what the test sets.
const char* kBike = R"({"objects": [
  {"name": "Bike", "layer": 10, "position": [0, 5, 0], "rotation": [0, 0, 15],
   "components": [
     {"type": "BoxCollider", "size": [0.2, 0.3, 1.2]},
     {"type": "Rigidbody", "mass": 50, "useGravity": false},
     {"type": "Vehicle", "Type": "Bike", "RearWheels": ["/Bike/BackWheel"], "VehicleEngine": {"MaxVelocity": 10}}],
   "children": [
     {"name": "BackWheel", "position": [0, -0.2, -0.5], "components": [{"type": "WheelCollider", "radius": 0.3}]},
     {"name": "Crank", "position": [0, -0.2, 0],
      "components": [{"type": "BikePedal", "BackWheel": "/Bike/BackWheel", "RightPedal": "/Bike/Crank/RightPedal",
                      "LeftPedal": "/Bike/Crank/LeftPedal", "RightFootTarget": "/Bike/Crank/RightPedal/Foot",
                      "LeftFootTarget": "/Bike/Crank/LeftPedal/Foot"}],
      "children": [
        {"name": "RightPedal", "position": [0.12, 0, 0.15], "children": [{"name": "Foot"}]},
        {"name": "LeftPedal", "position": [-0.12, 0, -0.15], "children": [{"name": "Foot"}]}]}]}
]})";

// A fresh world with the bike in it, and pointers to the parts the tests drive. The world belongs
// to `f`, so the pointers are good only while this struct lives.
struct FloatingBike {
    FloatingBike() {
        // GoogleTest's ASSERT macros cannot be used in a constructor, hence ADD_FAILURE.
        if (!f.loadSceneText(kBike)) ADD_FAILURE() << f.lastError();
        f.frames(1);
        vehicle = f.find("/Bike")->GetComponent<Vehicle>();
        // The test holds the wheel's torque and the ground check itself.
        vehicle->setEnabled(false);
        pedal = f.find("/Bike/Crank")->GetComponent<BikePedal>();
        wheel = f.find("/Bike/BackWheel")->GetComponent<WheelCollider>();
    }
    // Sets the three inputs of the crank once. They hold for the frames that follow because the
    // bike has no gravity and its Vehicle is disabled. Direction comes from the torque's sign: the
    // reversing case keeps a speed of +10.
    void roll(float speed, float torque, bool grounded) {
        vehicle->body()->setVelocity(vehicle->transform().forward() * speed);
        wheel->motorTorque = torque;
        vehicle->GroundCheck.IsGrounded = grounded;
    }
    /// The crank's turn about its own x axis, degrees.
    float crank() const {
        // The local rotation leaves the bike's 15 degree roll out of the angle. The result wraps
        // at 180 degrees, so a plain difference of two readings works only for turns that do not
        // cross it.
        const Vector3 f = pedal->transform().localRotation() * Vector3::forward();
        return Vector3::SignedAngle(Vector3::forward(), f, Vector3::right());
    }
    SceneFixture f;
    Vehicle* vehicle = nullptr;
    BikePedal* pedal = nullptr;
    WheelCollider* wheel = nullptr;
};
}  // namespace

TEST(BikePedal, CrankTurnsWithTorqueAndSpeedOnlyOnTheGround) {
    struct Case {
        const char* how;
        float speed, torque;
        bool grounded, footTargets;
        // The expected rates follow torque × speed / MaxVelocity × 0.2: 100 × 5 / 10 × 0.2 = 10
        // for half speed.
        float degreesPerSecond;
    } cases[] = {
        {"top speed, torque 100", 10, 100, true, true, 20},
        {"half speed", 5, 100, true, true, 10},
        {"reversing", 10, -100, true, true, -20},
        {"standing still", 0, 100, true, true, 0},
        {"in the air", 10, 100, false, true, 0},
        {"a foot target missing", 10, 100, true, false, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own bike, so no turn or cleared target carries over.
        FloatingBike b;
        // One missing target is enough to stop the whole crank, not just that foot's pedal.
        if (!c.footTargets) b.pedal->LeftFootTarget = nullptr;
        b.roll(c.speed, c.torque, c.grounded);
        const float before = b.crank();
        // Over exactly one second the change in angle is the rate itself.
        b.f.simulate(1.0);
        EXPECT_NEAR(b.crank() - before, c.degreesPerSecond, 0.05f) << c.how;
    }
}

TEST(BikePedal, PedalsStayLevelWithTheBikeThroughAFullTurn) {
    FloatingBike b;
    ASSERT_EQ(b.pedal->FootUpOrientator.get(), b.f.find("/Bike")) << "the bike's object by default";
    // 1800 × 10 / 10 × 0.2 = 360, so about 6 degrees a frame at 60 frames a second.
    b.roll(10, 1800, true);  // 360 degrees a second
    float turned = 0, last = b.crank();
    // The bike's up is tilted 15 degrees, so pedals levelled to the world instead would fail the
    // check below.
    const Vector3 up = b.vehicle->transform().up();
    for (int frame = 0; frame < 60; ++frame) {
        b.f.frames(1);
        float step = b.crank() - last;
        // Crossing 180 shows as a jump, such as 178 to -176: -354 + 360 gives the true step of 6.
        // Only forward turning is unwrapped.
        if (step < -180) step += 360;
        turned += step;
        last = b.crank();
        // Checked in every frame, because after a full turn even pedals fixed to the crank would
        // be level again.
        for (const char* pedal : {"/Bike/Crank/RightPedal", "/Bike/Crank/LeftPedal"})
            ASSERT_LT(Vector3::Angle(b.f.find(pedal)->transform().up(), up), 0.05f) << pedal << " at " << turned;
    }
    EXPECT_NEAR(turned, 360, 0.5f);
}
