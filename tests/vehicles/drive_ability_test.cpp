// The kit's drive ability: the interact button gets a character into a free vehicle within reach
// and out again beside it; a vehicle missing its wheels or its pose targets is named once in the
// log and stays sane.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics.h"
#include "vehicles/drive_scene.h"

using namespace horde;
using namespace horde::test;

namespace {
// The player stands 1.5 m from the sled instead of sitting in it.
const std::pair<std::string, std::string> kStanding{R"({"type": "DriveVehicles", "VehicleToDrive": "/Sled"})",
                                                    R"({"type": "DriveVehicles"})"};

// A frame runs with the key down and another with it up, so each call is one complete press.
// Without the release, a second "E" in the same test would be no new press.
void press(DriveTrack& t, const std::string& key) {
    t.key(key, true);
    t.f.frames(1);
    t.key(key, false);
    t.f.frames(1);
}
}  // namespace

TEST(DriveVehicles, InteractGetsInNearAFreeVehicleAndOutBesideIt) {
    // The edit takes VehicleToDrive out of the player's component, so nobody is seated at the
    // start. The player stands at the origin and the sled floats at y = 1.5.
    DriveTrack t(driveScene({kStanding}));
    t.f.frames(2);
    EXPECT_FALSE(t.player->IsDriving);
    EXPECT_EQ(t.player->VehicleInArea.get(), t.sled) << "1.5 m from the sled";

    press(t, "E");
    ASSERT_TRUE(t.player->IsDriving);
    EXPECT_EQ(t.sled->Driver.get(), t.player->gameObject());
    EXPECT_EQ(t.player->GetComponent<DriveVehicles>()->VehicleToDrive.get(), t.sled);
    EXPECT_FALSE(t.player->GetComponent<CharacterController>()->enabled()) << "no pushing against its own vehicle";
    // "Seat" has no position of its own, so it lies at the sled's origin and getting in lifts the
    // player 1.5 m.
    EXPECT_LT(Vector3::Distance(t.player->transform().position(), t.target("Seat").position()), 1e-4f);
    EXPECT_EQ(t.player->animator()->GetBool("Driving"), true);

    // Seated, it goes where the vehicle goes.
    t.sled->body()->setVelocity({0, 0, 3});
    // The seat moves with the sled, so a player placed only once, on getting in, would be left
    // behind here.
    t.f.simulate(1);
    EXPECT_LT(Vector3::Distance(t.player->transform().position(), t.target("Seat").position()), 1e-4f);

    press(t, "E");
    EXPECT_FALSE(t.player->IsDriving);
    EXPECT_FALSE(t.sled->Driver);
    EXPECT_TRUE(t.player->GetComponent<CharacterController>()->enabled());
    // The dot product with the sled's right keeps only the sideways part of the offset: height and
    // distance along the sled do not count, and below -1 is more than a metre to the left.
    const Vector3 out = t.player->transform().position() - t.target("Seat").position();
    EXPECT_LT(Vector3::Dot(out, t.sled->transform().right()), -1.0f) << "out to the left of the seat";
}

TEST(DriveVehicles, NothingToGetIntoOutOfReachOrWhenTaken) {
    for (const char* how : {"out of reach", "taken"}) {
        const bool far = std::string(how) == "out of reach";
        Edits edits{kStanding};
        // At x = 4 the player is √(4² + 1.5²) ≈ 4.27 m from the sled.
        if (far) edits.push_back({R"("name": "Player",)", R"("name": "Player", "position": [4, 0, 0],)"});
        DriveTrack t(driveScene(edits));
        // The ground object serves as the other driver, since the test needs only a Driver that is
        // set. It is set before the first frame, so the sled is never free.
        if (!far) t.sled->Driver = t.f.find("/Ground");
        t.f.frames(2);
        EXPECT_FALSE(t.player->VehicleInArea) << how;
        press(t, "E");
        EXPECT_FALSE(t.player->IsDriving) << how;
    }
}

TEST(DriveVehicles, AVehicleWithoutWheelsOrTargetsIsNamedOnceAndStaysSane) {
    struct Case {
        const char* from;
        const char* to;
        const char* warning;
    } cases[] = {
        {R"("FrontWheels": ["/Sled/Wheel"], )", "", "Vehicle Sled has no wheels: it cannot drive"},
        {R"("LeftHandPositionIK": "/Sled/LeftGrip",)", "",
         "Vehicle Sled lacks a seat, grip or foot rest target: its driver is not posed"},
    };
    for (const Case& c : cases) {
        // Without the kStanding edit the player starts seated, which is why IsDriving is expected
        // below with no key pressed.
        DriveTrack t(driveScene({{c.from, c.to}}));
        t.drive(0, 1, 1);
        t.f.simulate(1);
        EXPECT_TRUE(t.f.logged(c.warning)) << c.warning;
        int count = 0;
        // The comparison adds 1 for each exact match, so a warning repeated on later frames would
        // push the count past 1.
        for (const std::string& w : t.f.logs(LogLevel::Warning)) count += w == c.warning;
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(t.player->IsDriving);
        const Vector3 p = t.sled->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // In the second case the wheel is there, but it hangs at 1.5 + 0.8 = 2.3 m with a radius
        // of 0.3 m, so full throttle has no ground to push against.
        EXPECT_LT(t.sled->GetVehicleCurrentSpeed(1), 0.01f) << c.warning << ": nothing drives a floating sled";
    }
}
