// Senses and chase: close range, sight, hearing and noise, the health bar, and a spawner's
// integers.
#include <gtest/gtest.h>

#include "game/zombies/MakeNoise.h"
#include "platform/ui.h"
#include "zombies/zombie_scene.h"

using namespace horde;
using namespace horde::test;

namespace {

/// Reads the zombie's agent after the zombie's own update of the frame (it is added later, so
/// it updates later), before navigation moves anyone.
class AgentProbe : public Component {
    HORDE_COMPONENT(AgentProbe)
public:
    // Set by the test right after AddComponent and before any frame runs, because Update uses it
    // without a check.
    Ref<NavMeshAgent> agent;
    bool stopped = false;
    Vector3 velocity;
    // Takes copies, since by the time f.frames() returns navigation has run and the agent may read
    // differently.
    void Update() override {
        stopped = agent->isStopped();
        velocity = agent->velocity();
    }
};

// Starts the zombie with ChackHit false; the walker template on its own starts aware. The inner
// quotes are part of the value because fields are given as JSON text.
const std::pair<std::string, std::string> kUnaware{"AttackActivationState", "\"Disable\""};
// The distance "of the previous frame" before the zombie's first frame: far, as if it had stood there.
const std::pair<std::string, std::string> kSettled{"DistanceToPlayer", "100"};

// Stamps the change with the number of the next frame, so the code that runs in the coming
// f.frames() sees it as new.
void press(SceneFixture& f, const char* key, bool down) {
    f.world().input().setHeld(key, down, f.world().time().frameCount + 1);
}

void movePlayer(SceneFixture& f, Vector3 to) {
    f.find("/Player")->transform().setPosition(to);
    // Hands the new position to physics at once, so overlap and ray checks do not work with the
    // old place.
    Physics::SyncTransforms();
}

}  // namespace

HORDE_REGISTER(AgentProbe, Component) {}

TEST(ZombieChase, AZombieThatHasNoticedThePlayerWalksToThemWithTheWalkBoolOnly) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 10}, {{}}))) << f.lastError();
    Zombie_CS* z = zombieAt(f, "/Zombie");
    f.simulate(2);
    EXPECT_TRUE(z->ChackHit);
    EXPECT_TRUE(z->IsMove);
    EXPECT_EQ(z->ZombieNavMesh->speed, 1.5f);
    // At 1.5 m/s two seconds cover at most 3 m, so 2 m leaves room for getting under way.
    EXPECT_GT(z->transform().position().z, 2.0f);
    EXPECT_TRUE(z->Anim->GetBool("Walk"));
    EXPECT_FALSE(z->Anim->GetBool("Run"));
    EXPECT_EQ(z->Anim->GetLayerWeight(z->Anim->GetLayerIndex("UpperBody")), 1.0f);
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
    EXPECT_TRUE(f.logs(LogLevel::Warning).empty());
}

TEST(ZombieChase, ARunnerRunsAtThreeMetresASecondWithTheRunBoolOnly) {
    SceneFixture f;
    ZombieSpec runner;
    runner.templ = "templates/zombie_runner.json";
    ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 10}, {runner}))) << f.lastError();
    Zombie_CS* z = zombieAt(f, "/Zombie");
    f.simulate(1);
    EXPECT_EQ(z->ZombieNavMesh->speed, 3.0f);
    EXPECT_TRUE(z->Anim->GetBool("Run"));
    EXPECT_FALSE(z->Anim->GetBool("Walk"));
}

TEST(ZombieChase, AtCloseRangeTheZombieStopsBelowOneMetreAndIsPushedBackBelowOnePointThree) {
    struct Case {
        float distance;
        bool stopped, pushed;
    };
    // The last case sits exactly on the limit and shows that it is exclusive: at 1.3 m there is no
    // push. At 1.2 m the zombie is pushed without being stopped, and at 0.9 m both happen.
    for (Case c : {Case{0.9f, true, true}, Case{1.2f, false, true}, Case{1.3f, false, false}}) {
        SCOPED_TRACE(c.distance);
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, c.distance}, {{}}))) << f.lastError();
        Zombie_CS* z = zombieAt(f, "/Zombie");
        auto* probe = z->gameObject()->AddComponent<AgentProbe>();
        probe->agent = z->GetComponent<NavMeshAgent>();
        // One frame only, because the push changes the distance that the case is about.
        f.frames(1);
        EXPECT_EQ(probe->stopped, c.stopped);
        // The player stands on +z, so a velocity of -5 along z points straight away from them.
        EXPECT_EQ(probe->velocity == Vector3(0, 0, -5), c.pushed) << probe->velocity.z;
    }
}

TEST(ZombieChase, SightNoticesThePlayerWithinFortyFiveDegreesAndTenMetresInClearView) {
    struct Case {
        const char* what;
        Vector3 player;
        bool wall;
        bool notices;
    };
    // Sixty degrees off at 8 m is about x 6.93, z 4. The distance stays within the ten metres, so
    // only the angle can make this case fail.
    const float s60 = 8 * std::sin(60 * Mathf::Deg2Rad), c60 = 8 * std::cos(60 * Mathf::Deg2Rad);
    for (Case c : {Case{"8 m ahead", {0, 0, 8}, false, true}, Case{"60 degrees off", {s60, 0, c60}, false, false},
                   Case{"12 m ahead", {0, 0, 12}, false, false}, Case{"behind a wall", {0, 0, 8}, true, false}}) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        ZombieSpec z;
        z.fields = {kUnaware, kSettled};
        // The wall stands at z 4, halfway to a player at 8 m. The text starts with a comma because
        // it continues the scene's object list.
        std::string wall = c.wall ? ",\n" + wallEntry("Wall", {0, 1, 4}, {4, 3, 0.2f}) : "";
        ASSERT_TRUE(f.loadSceneText(zombieScene(c.player, {z}, wall))) << f.lastError();
        Zombie_CS* zombie = zombieAt(f, "/Zombie");
        // Sight works with the distance stored by the frame before. kSettled makes that 100, so
        // even a player in plain view goes unnoticed in this frame.
        f.frames(1);
        EXPECT_FALSE(zombie->ChackHit) << "the first frame still has last frame's distance";
        // Now the distance measured in the first frame counts, and ChackHit can change. IsMove
        // follows one frame later still.
        f.frames(1);
        EXPECT_EQ(zombie->ChackHit, c.notices);
        EXPECT_FALSE(zombie->IsMove);
        f.frames(1);
        EXPECT_EQ(zombie->IsMove, c.notices) << "it moves off at its next attack check";
        f.simulate(1);
        EXPECT_EQ(zombie->ChackHit, c.notices);
    }
}

TEST(ZombieChase, TheZombieHearsANoiseMadeInsideItsSphereDuringTheCurrentWindow) {
    // The zombie faces away and cannot see; its hearing sphere is 3 m.
    struct Case {
        const char* what;
        float loudness;
        float startAt, moveTo;  // player's distance behind the zombie, then after 0.2 s
        double pressAt;         // s
        bool hears;
    };
    // Having been in the sphere counts until the window ends. A player who left at 0.2 s is still
    // heard at 0.7 s, but not at 1.2 s, when a new window has begun. The last case stands only 0.3
    // m away, so nothing but the zero loudness keeps it unheard.
    for (Case c : {Case{"inside", 3, 2, 2, 0.5, true}, Case{"outside", 3, 5, 5, 0.5, false},
                   Case{"left half a second before the press", 3, 2, 5, 0.7, true},
                   Case{"left in an earlier window", 3, 2, 5, 1.2, false},
                   Case{"no hearing at all", 0, 0.3f, 0.3f, 0.5, false}}) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        ZombieSpec z;
        // The player is on +z, so this turns the zombie's back to them and leaves hearing as the
        // only sense that can notice.
        z.yaw = 180;
        z.fields = {kUnaware, {"Loudness", std::to_string(c.loudness)}};
        ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, c.startAt}, {z}))) << f.lastError();
        Zombie_CS* zombie = zombieAt(f, "/Zombie");
        f.simulate(0.2);
        movePlayer(f, {0, 0, c.moveTo});
        // Runs the rest of the time, so the key goes down at pressAt seconds from the start and
        // not pressAt after the move.
        f.simulate(c.pressAt - 0.2);
        EXPECT_FALSE(zombie->ChackHit);
        EXPECT_FALSE(zombie->CanISee) << "facing away, it cannot see the player";
        press(f, "N", true);
        f.frames(2);
        press(f, "N", false);
        f.simulate(0.5);
        EXPECT_EQ(zombie->ChackHit, c.hears);
    }
}

TEST(ZombieChase, ANoiseLastsATenthOfASecondAtLeastOneFrameAndHoldingTheKeyMakesOnlyOne) {
    struct Case {
        double fps;
        int noisyFrames;
    };
    // A tenth of a second is 6 frames at 60 a second and 3 at 30. At 5 a second it is half a
    // frame, which still has to give one noisy frame.
    for (Case c : {Case{60, 6}, Case{30, 3}, Case{5, 1}}) {
        SCOPED_TRACE(c.fps);
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 5}, {}))) << f.lastError();
        auto* noise = f.find("/Player")->GetComponent<MakeNoise>();
        f.frames(2, c.fps);
        press(f, "N", true);  // and hold it
        int noisy = 0;
        // At 60 frames a second this is half a second, five times the length of a noise, so a held
        // key that kept making noise would push the count well over.
        for (int i = 0; i < 30; ++i) {
            f.frames(1, c.fps);
            noisy += noise->Noise;
        }
        EXPECT_NEAR(noisy, c.noisyFrames, 1);
        // Needed beside the tolerance above, which would accept 0 where 1 is expected.
        EXPECT_GE(noisy, 1);
        EXPECT_FALSE(noise->Noise);
    }
}

TEST(ZombieChase, TheHealthBarShowsHealthWhileAliveOnlyWhenUnhidden) {
    for (const char* state : {"\"Hidden\"", "\"Unhidden\""}) {
        SCOPED_TRACE(state);
        SceneFixture f;
        ZombieSpec z;
        z.fields = {{"HealthBarState", state}, {"Health", "60"}, kUnaware};
        ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 20}, {z}))) << f.lastError();
        Zombie_CS* zombie = zombieAt(f, "/Zombie");
        // The compared text includes the quotes, because state is the JSON value as written into
        // the scene.
        bool shown = std::string(state) == "\"Unhidden\"";
        f.frames(2);
        EXPECT_EQ(zombie->HealthBarUI->gameObject()->activeSelf(), shown);
        // The slider holds a fraction of 100 points, so 60 health reads 0.6, and it is kept up to
        // date even while the bar is hidden.
        EXPECT_FLOAT_EQ(zombie->HealthBarUI->value, 0.6f);
        // Flipped by someone else, the bar is set back in the zombie's next update.
        zombie->HealthBarUI->gameObject()->SetActive(!shown);
        f.frames(1);
        EXPECT_EQ(zombie->HealthBarUI->gameObject()->activeSelf(), shown);
        // More than the 60 health left, so the zombie dies in both cases and the bar has to go
        // even where it was shown.
        zombie->EnemyDamage(100);
        f.frames(2);
        EXPECT_FALSE(zombie->HealthBarUI->gameObject()->activeSelf()) << "the dead show no bar";
    }
}

TEST(ZombieChase, ASpawnedZombieKeepsTheSpawnersIntegersWhateverItsOwnSettingsSay) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 6}, {}))) << f.lastError();
    GameObject* templ = f.world().loadTemplate(f.world().assetRoot() + "/templates/zombie_walker.json");
    ASSERT_NE(templ, nullptr);
    // Writes the integers after Instantiate but before any frame, as a spawner would. Each 1 is
    // the opposite of the 0 that the template's settings give, so an overwritten value shows.
    auto spawn = [&](bool bySpawner) {
        Zombie_CS* z = Instantiate(*templ, Vector3::zero(), Quaternion::identity())->GetComponent<Zombie_CS>();
        z->Spawn = bySpawner;
        z->NumberMovment = 1;
        z->NumberHealth = 1;
        z->NumberDestroy = 1;
        z->NumberAttackActivation = 1;
        return z;
    };
    Zombie_CS* spawned = spawn(true);
    Zombie_CS* placed = spawn(false);
    f.frames(2);
    EXPECT_EQ(spawned->NumberMovment, 1);
    EXPECT_EQ(spawned->NumberHealth, 1);
    EXPECT_EQ(spawned->NumberDestroy, 1);
    EXPECT_EQ(spawned->NumberAttackActivation, 1);
    EXPECT_FALSE(spawned->HealthBarUI->gameObject()->activeSelf());
    // Without Spawn the template's own settings win: walk, bar shown, removed, aware.
    EXPECT_EQ(placed->NumberMovment, 0);
    EXPECT_EQ(placed->NumberHealth, 0);
    EXPECT_EQ(placed->NumberDestroy, 0);
    EXPECT_EQ(placed->NumberAttackActivation, 0);
    EXPECT_TRUE(placed->ChackHit);
}

TEST(ZombieChase, AZombieMissingWhatItNeedsSaysSoOnceAndSwitchesOff) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
      {"name": "Broken", "components": [{"type": "Zombie_CS", "PlayerName": "Nobody"}]}]})"))
        << f.lastError();
    // Many updates pass here, so comparing the whole error list with a single entry shows that the
    // message is not repeated and that it names every missing part together.
    f.simulate(0.5);
    ASSERT_EQ(
        f.logs(LogLevel::Error),
        std::vector<std::string>{"Zombie Broken is missing the player object 'Nobody', the child 'Pos', the health "
                                 "bar 'HealthBar_Canvas/Slider', a NavMeshAgent, an Animator; switched off"});
    EXPECT_FALSE(zombieAt(f, "/Broken")->enabled());
}
