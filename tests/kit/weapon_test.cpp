// The kit's rifle in the player's hands: bullets from the muzzle to the crosshair's point at the
// weapon's rate, the magazine and the reserve, reloads by hand and by themselves.
#include <gtest/gtest.h>

#include "kit/kit_scene.h"

using namespace horde;
using namespace horde::test;

TEST(Weapon, FiresFromTheMuzzleAtTheCrosshairPointAtItsRate) {
    KitRange r;
    r.f.frames(2);
    // Taken before the first shot, as the point that the last hit is compared with.
    const Vector3 aim = r.camera->GetCrosshairPoint();
    // The board is 0.5 deep and centred at z = 20, so its near face is at 19.75.
    EXPECT_NEAR(aim.z, 19.75f, 0.01f) << "the crosshair rests on the board's face";
    r.hold("Fire1", true);
    r.f.simulate(1.0);
    r.hold("Fire1", false);
    // Gives the last bullets time to cover the 20 m before the hits are counted.
    r.f.simulate(0.5);
    EXPECT_EQ(r.rifle->BulletsAmounts, 20) << "ten shots a second at a fire rate of 0.1";
    EXPECT_EQ(r.rifle->TotalBullets, 45);
    EXPECT_EQ(r.hits(), 10) << "every bullet reaches the board";
    EXPECT_NEAR(r.lastHit().x, aim.x, 0.05f);
    EXPECT_NEAR(r.lastHit().y, aim.y, 0.05f);
    EXPECT_EQ(r.f.records("spawn").size(), 10u);
    EXPECT_TRUE(r.player->FiringMode) << "firing mode lingers after the last shot";
    // Firing mode is still on 0.5 s after the release and must be off after 1.7 s.
    r.f.simulate(1.2);
    EXPECT_FALSE(r.player->FiringMode);
}

TEST(Weapon, KeepsItsRateAtLowAndHighFrameRates) {
    for (double fps : {24.0, 60.0, 144.0}) {
        KitRange r;
        r.f.frames(1, fps);
        r.hold("Fire1", true);
        r.f.simulate(2.0, fps);
        // 0.1 s is not a whole number of frames at 24 a second. Rounding each wait up to three
        // frames (0.125 s) would give just 16 shots in two seconds, so the time left over has to
        // carry into the next shot.
        EXPECT_NEAR(30 - r.rifle->BulletsAmounts, 20, 1) << fps << " frames a second";
    }
}

TEST(Weapon, SemiAutomaticFiresOncePerPress) {
    KitRange r;
    r.rifle->Automatic = false;
    for (int press = 0; press < 3; ++press) {
        r.hold("Fire1", true);
        // Held for 0.3 s, an automatic rifle would fire several shots; here each press may cost
        // one round, so three presses leave 27.
        r.f.simulate(0.3);
        r.hold("Fire1", false);
        r.f.simulate(0.1);
    }
    EXPECT_EQ(r.rifle->BulletsAmounts, 27);
}

TEST(Weapon, ReloadsFromTheReserveAfterItsTime) {
    struct Case {
        int magazine, reserve;
        bool reloads;
        int magazineAfter, reserveAfter;
    } cases[] = {
        {10, 45, true, 30, 25},   // a full magazine's worth taken from the reserve
        {10, 5, true, 15, 0},     // the reserve runs dry
        {30, 45, false, 30, 45},  // already full
        {10, 0, false, 10, 0},    // nothing to load
    };
    for (const Case& c : cases) {
        KitRange r;
        r.rifle->BulletsAmounts = c.magazine;
        r.rifle->TotalBullets = c.reserve;
        r.f.frames(1);
        r.hold("R", true);
        r.f.frames(1);
        r.hold("R", false);
        EXPECT_EQ(r.rifle->IsReloading(), c.reloads) << c.magazine << "/" << c.reserve;
        r.hold("Fire1", true);
        r.f.simulate(0.9);
        // 0.9 s is still inside the 1 s reload, so a reloading magazine is unchanged. Otherwise
        // nine shots are fired at 0.1 s each, and a magazine of 10 drops to 1.
        EXPECT_EQ(r.rifle->BulletsAmounts, c.reloads ? c.magazine : c.magazine - 9) << "no shots while reloading";
        r.hold("Fire1", false);
        if (!c.reloads) continue;
        // Brings the total to 1.1 s, just past the reload time.
        r.f.simulate(0.2);
        EXPECT_FALSE(r.rifle->IsReloading());
        // A magazine of 10 needs 20 rounds: a reserve of 45 drops to 25, while a reserve of 5
        // gives all it has and the magazine ends at 15.
        EXPECT_EQ(r.rifle->BulletsAmounts, c.magazineAfter);
        EXPECT_EQ(r.rifle->TotalBullets, c.reserveAfter);
    }
}

TEST(Weapon, AnEmptyMagazineReloadsWhenTheTriggerIsPulled) {
    KitRange r;
    r.rifle->BulletsAmounts = 0;
    r.hold("Fire1", true);
    r.f.frames(2);
    EXPECT_TRUE(r.rifle->IsReloading());
    // Long enough for the 1 s reload and for some bullets to reach the board afterwards.
    r.f.simulate(1.5);
    // The empty magazine takes a full 30 from the reserve of 45.
    EXPECT_EQ(r.rifle->TotalBullets, 15);
    EXPECT_GT(r.hits(), 0) << "and fires again once loaded";

    KitRange manual;
    manual.player->AutoReload = false;
    manual.rifle->BulletsAmounts = 0;
    manual.hold("Fire1", true);
    // Shorter than the reload time, so a reload that had started would still be running at the
    // check.
    manual.f.simulate(0.5);
    EXPECT_FALSE(manual.rifle->IsReloading());
}
