// The player's hit-scan gun played through the engine: fire rates, the shot line, what the ray
// hits and who hears about it.
#include <gtest/gtest.h>

#include "game/player/PlayerShooting.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "player/recorders.h"
#include "support/scene_fixture.h"

namespace horde::test {
namespace {

constexpr double kFps = 200;
constexpr double kFrame = 1.0 / kFps;

// The player's gun at the origin aiming along +z; its muzzle sits off to the side of the ray.
// A target 10 m ahead on layer 9 carries a health on its root and on its hit box; a decoy on
// the muzzle's line is what a ray from the muzzle would hit.
std::string rangeScene(const std::string& mode, int rpm, bool withTarget = true, bool withController = true) {
    std::string target = withTarget ? R"(,
      {"name": "Target", "position": [0, 0, 10], "components": [{"type": "HitRecorder"}], "children": [
        {"name": "Body", "layer": 9, "position": [0, 1.5, 0],
         "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}, {"type": "HitRecorder"}]}]})"
                                    : "";
    std::string controller = withController ? R"(,
      {"name": "AlertManager", "tag": "GameController", "components": [{"type": "MessageRecorder"}]})"
                                            : "";
    return R"({"objects": [
      {"name": "Player", "components": [
         {"type": "PlayerShooting", "shotOrigin": "/Player/ShotOrigin", "drawShotOrigin": "/Player/Muzzle",
          "shotMask": [9], "weaponMode": ")" +
           mode + R"(", "RPM": )" + std::to_string(rpm) + R"(},
         {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 0]], "enabled": false},
         {"type": "AudioSource", "playOnAwake": false}],
       "children": [
         {"name": "ShotOrigin", "position": [0, 1.5, 0]},
         {"name": "Muzzle", "position": [3, 1.5, 0.5]}]},
      {"name": "Decoy", "layer": 9, "position": [3, 1.5, 5],
       "components": [{"type": "BoxCollider"}, {"type": "HitRecorder"}]})" +
           target + controller + "]}";
}

class ShootingTest : public ::testing::Test {
protected:
    SceneFixture f;
    void load(const std::string& json) { ASSERT_TRUE(f.loadSceneText(json)) << f.lastError(); }
    /// Holds or releases "Fire1" from the next frame on.
    void fire1(bool down) { f.world().input().setHeld("Fire1", down, f.world().time().frameCount + 1); }
    HitRecorder& target() { return *f.find("/Target")->GetComponent<HitRecorder>(); }
    LineRenderer& line() { return *f.find("/Player")->GetComponent<LineRenderer>(); }
    PlayerShooting& gun() { return *f.find("/Player")->GetComponent<PlayerShooting>(); }
    std::vector<float> shotTimes() {
        std::vector<float> out;
        for (auto& h : target().hits) out.push_back(h.time);
        return out;
    }
};

TEST_F(ShootingTest, AutoAt600FiresEveryTenthOfASecondWithTheLineShownForHalfOfIt) {
    load(rangeScene("AUTO", 600));
    fire1(true);
    int framesLit = 0;
    for (int i = 0; i < static_cast<int>(kFps * 1.2); ++i) {  // a second held, then let go
        if (i == static_cast<int>(kFps)) fire1(false);
        f.frames(1, kFps);
        framesLit += line().enabled();
    }
    auto times = shotTimes();
    ASSERT_GE(times.size(), 9u);
    // A wait ends in the frame its time is reached and the gun fires in the next update, so each
    // gap is 0.1 s plus at most one frame.
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 0.1 - 1e-4) << "shot " << i;
        EXPECT_LE(times[i] - times[i - 1], 0.1 + kFrame + 1e-4) << "shot " << i;
    }
    EXPECT_NEAR(framesLit * kFrame / times.size(), 0.05, 1e-4);
}

TEST_F(ShootingTest, SemiFiresOncePerPressAndNotAgainWithinTwoTenths) {
    struct Case {
        double secondPressAfter;  // seconds after the first shot
        size_t shots;
    };
    // The gun is ready again 0.2 s after a shot; a press in the frame it becomes ready comes one
    // update too early, so the first press that fires is a frame later.
    for (Case c : {Case{0.1, 1}, Case{0.19, 1}, Case{0.2 + kFrame, 2}, Case{0.5, 2}}) {
        SceneFixture local;
        ASSERT_TRUE(local.loadSceneText(rangeScene("SEMI", 600))) << local.lastError();
        auto press = [&](bool down) {
            local.world().input().setHeld("Fire1", down, local.world().time().frameCount + 1);
        };
        press(true);
        local.frames(1, kFps);       // the first shot
        local.simulate(0.05, kFps);  // held: no second shot
        press(false);
        local.simulate(c.secondPressAfter - 0.05 - kFrame, kFps);
        press(true);
        local.simulate(0.5, kFps);
        auto& hits = local.find("/Target")->GetComponent<HitRecorder>()->hits;
        EXPECT_EQ(hits.size(), c.shots) << "second press " << c.secondPressAfter << " s after the first shot";
    }
}

TEST_F(ShootingTest, HitEndsTheLineAtTheHitAndReachesEveryHealthUpwardsFromTheCollider) {
    load(rangeScene("SEMI", 600));
    fire1(true);
    f.frames(1, kFps);
    const Vector3 hitPoint(0, 1.5f, 9.75f);                    // the box's near face
    EXPECT_EQ(line().GetPosition(0), Vector3(3, 1.5f, 0.5f));  // from the muzzle
    EXPECT_EQ(line().GetPosition(1), hitPoint);
    EXPECT_TRUE(line().enabled());

    // The ray left from the shot origin: the decoy on the muzzle's line was not hit.
    EXPECT_TRUE(f.find("/Decoy")->GetComponent<HitRecorder>()->hits.empty());
    auto* body = f.find("/Target/Body");
    for (HitRecorder* health : {&target(), body->GetComponent<HitRecorder>()}) {
        ASSERT_EQ(health->hits.size(), 1u) << health->gameObject()->path();
        const auto& hit = health->hits[0];
        EXPECT_EQ(hit.location, hitPoint);
        EXPECT_EQ(hit.direction, Vector3::forward());
        EXPECT_EQ(hit.damage, 10.0f);
        EXPECT_EQ(hit.bodyPart, body->GetComponent<BoxCollider>());
        EXPECT_EQ(hit.origin, nullptr);
    }
    EXPECT_EQ(line().enabled(), true);
    f.simulate(0.05, kFps);
    EXPECT_FALSE(line().enabled());
}

TEST_F(ShootingTest, MissEndsTheLineAtFullRangeAlongTheShotFromTheMuzzle) {
    load(rangeScene("SEMI", 600, /*withTarget=*/false, /*withController=*/false));
    // Turn the shot origin away from the decoy; the muzzle keeps its own facing.
    f.find("/Player/ShotOrigin")->transform().setEulerAngles({0, -30, 0});
    fire1(true);
    f.frames(1, kFps);
    Vector3 along = Quaternion::Euler(0, -30, 0) * Vector3::forward();
    EXPECT_EQ(line().GetPosition(0), Vector3(3, 1.5f, 0.5f));
    EXPECT_LT((line().GetPosition(1) - (Vector3(3, 1.5f, 0.5f) + along * 100)).magnitude(), 1e-3f);
    EXPECT_TRUE(f.find("/Decoy")->GetComponent<HitRecorder>()->hits.empty());
    // No "GameController" in the scene: the alert goes nowhere, and nothing is logged.
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
    EXPECT_TRUE(f.logs(LogLevel::Warning).empty());
}

TEST_F(ShootingTest, EachShotAlertsTheGameControllerWithTheShotOrigin) {
    load(rangeScene("AUTO", 600));
    fire1(true);
    f.simulate(0.25, kFps);
    auto& alerts = f.find("/AlertManager")->GetComponent<MessageRecorder>()->alerts;
    ASSERT_EQ(alerts.size(), shotTimes().size());
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts[0], Vector3(0, 1.5f, 0));
}

TEST_F(ShootingTest, AfterPlayerDeadNoShotStarts) {
    for (const char* mode : {"SEMI", "AUTO"}) {
        SceneFixture local;
        ASSERT_TRUE(local.loadSceneText(rangeScene(mode, 600))) << local.lastError();
        local.frames(1, kFps);
        local.find("/Player")->SendMessage("PlayerDead");
        local.world().input().setHeld("Fire1", true, local.world().time().frameCount + 1);
        local.simulate(1.0, kFps);
        EXPECT_TRUE(local.find("/Target")->GetComponent<HitRecorder>()->hits.empty()) << mode;
        EXPECT_FALSE(local.find("/Player")->GetComponent<LineRenderer>()->enabled()) << mode;
    }
}

TEST_F(ShootingTest, ANonPositiveRateIsReportedAndTheGunStaysSilent) {
    for (int rpm : {0, -600}) {
        SceneFixture local;
        ASSERT_TRUE(local.loadSceneText(rangeScene("AUTO", rpm))) << local.lastError();
        local.world().input().setHeld("Fire1", true, 1);
        local.simulate(1.0, kFps);
        EXPECT_TRUE(local.find("/Target")->GetComponent<HitRecorder>()->hits.empty()) << rpm;
        auto errors = local.logs(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << rpm;
        EXPECT_NE(errors[0].find("/Player"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("RPM"), std::string::npos) << errors[0];
    }
}

}  // namespace
}  // namespace horde::test
