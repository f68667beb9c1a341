// Attack, damage and death: the reach check and the blow, bullets, the death sequence, the
// report to the wave manager and the removal of the body.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/json_file.h"
#include "platform/kit.h"
#include "platform/ui.h"
#include "zombies/zombie_scene.h"

using namespace horde;
using namespace horde::test;

namespace {

// Brings zombies to damage and death by a bullet moving through the scene and by the EnemyDamage
// message, and calls EventAttack by hand for the zombie's own blow. Damage lowers Health at once,
// but death shows only in the zombie's next update, so a frame has to run between the two. The
// report to the wave manager is read from the Info log, where the first death appears as the line
// "1". Bullets, walls and the manager are JSON entries added to the scene's object list, hence
// their leading commas.
const std::pair<std::string, std::string> kUnaware{"AttackActivationState", "\"Disable\""};
// The distance "of the previous frame" before the zombie's first frame: far, as if it had stood there.
const std::pair<std::string, std::string> kSettled{"DistanceToPlayer", "100"};

// A yaw of -90 degrees turns forward from +z to -x, so a round starting at x 3 heads for the
// zombie at the origin. One frame's travel is longer than the 3 m between them, so the hit has to
// be found along the path and not at the end point.
std::string bulletEntry(const std::string& name, float damage) {
    // 3 m to the zombie's side, flying at it: 6.7 m a frame at 30 frames a second.
    return R"(,
      {"name": ")" +
           name + R"(", "tag": "Bullet", "position": [3, 1, 0], "rotation": [0, -90, 0],
       "components": [{"type": "Bullet", "Speed": 200, "BulletDamage": )" +
           std::to_string(damage) + "}]}";
}

const char* kWaveManager = R"(,
      {"name": "GameManager", "components": [{"type": "ZombieWaveManager"}]})";

// Compares whole lines, so looking for "1" does not also count "10" or a sentence with a 1 in it.
int count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

}  // namespace

namespace {
// The walker without its body parts: bullets meet its own collider and DamageableZombie.
void writePlainWalker(SceneFixture& f) {
    std::string text, error;
    ASSERT_TRUE(readTextFile(std::string(HORDE_SOURCE_DIR) + "/assets/templates/zombie_walker.json", text, error))
        << error;
    // The entries are matched to the letter, spaces and line breaks included. The first takes the
    // comma before it and the second the comma after it, so what remains is still valid JSON. If
    // the template's layout changes, the assertion below stops the helper.
    for (const char* entry : {",\n    {\n      \"type\": \"DamageableBody\"\n    }",
                              "\n    {\n      \"template\": \"templates/humanoid_hitboxes.json\"\n    },"}) {
        const size_t at = text.find(entry);
        ASSERT_NE(at, std::string::npos) << entry;
        text.erase(at, std::string(entry).size());
    }
    // Written before the scene loads, because the zombie's spec names this path as its template.
    f.writeFile("templates/plain_walker.json", text);
}
}  // namespace

TEST(ZombieCombat, BulletDamageIsCutToWholePointsAndAnyHitStartsTheChase) {
    struct Case {
        const char* templ;
        float damage;
        // Expected health after the hit. 12.9 is cut to 12 and leaves 88; 0.5 is cut to 0 and
        // leaves 100, yet that hit must still start the chase.
        float health;
    } cases[] = {
        {"templates/plain_walker.json", 12.9f, 88},
        {"templates/plain_walker.json", 0.5f, 100},
        // With body parts the round meets the arm hanging at its side: half, not cut.
        {"templates/zombie_walker.json", 12.9f, 100 - 12.9f * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.templ << ", " << c.damage);
        SceneFixture f;
        writePlainWalker(f);
        ZombieSpec z;
        z.templ = c.templ;
        z.fields = {kUnaware, kSettled};
        ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 20}, {z}, bulletEntry("Round", c.damage)))) << f.lastError();
        Zombie_CS* zombie = zombieAt(f, "/Zombie");
        // A Ref turns false once its object is destroyed, which is how the test sees that the
        // bullet has gone.
        Ref<GameObject> round(f.find("/Round"));
        f.frames(2, 30);
        EXPECT_FLOAT_EQ(zombie->Health, c.health);
        EXPECT_TRUE(zombie->IsMove) << "a hit zombie moves after the player, noticed or not";
        // The player is 20 m away and stays unnoticed, so IsMove comes from the hit alone.
        EXPECT_FALSE(zombie->ChackHit);
        EXPECT_FALSE(round) << "the bullet is gone";
    }
}

TEST(ZombieCombat, SomethingTaggedBulletWithoutABulletIsSkipped) {
    SceneFixture f;
    // A tagged trigger that physics moves into the zombie: a contact, but nothing to read.
    ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 20}, {{}}, R"(,
      {"name": "Fake", "tag": "Bullet", "position": [0, 1, 0], "components": [
        {"type": "SphereCollider", "radius": 0.1, "isTrigger": true}, {"type": "Rigidbody", "isKinematic": true}]})")))
        << f.lastError();
    f.simulate(0.5);
    EXPECT_EQ(zombieAt(f, "/Zombie")->Health, 100);
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
}

TEST(ZombieCombat, DeathRunsEveryFrameReportsOnceAtOnceAndTheBodyGoesFiveToEightSecondsLater) {
    SceneFixture f;
    ZombieSpec z;
    z.fields = {{"Health", "10"}};
    ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 20}, {z}, kWaveManager))) << f.lastError();
    Zombie_CS* zombie = zombieAt(f, "/Zombie");
    Ref<GameObject> body(zombie->gameObject());
    f.frames(5);
    body->SendMessage("EnemyDamage", std::any(25));
    // 10 - 25 = -15: health is not held at zero.
    EXPECT_EQ(zombie->Health, -15);
    EXPECT_TRUE(zombie->IsMove);
    // The message only takes the points. The death sequence waits for the zombie's own update in
    // the next frame.
    EXPECT_FALSE(zombie->isDead);
    f.frames(1);
    // Taken right after the frame of death, so the five to eight seconds are measured from there.
    const double deathTime = f.world().time().time;
    EXPECT_TRUE(zombie->isDead);
    EXPECT_FALSE(zombie->Anim->GetBool("Attack"));
    EXPECT_TRUE(zombie->Anim->GetBool("Death"));
    EXPECT_GE(zombie->Anim->GetInteger("Death_Int"), 1);
    EXPECT_LE(zombie->Anim->GetInteger("Death_Int"), 4);
    EXPECT_FALSE(zombie->HealthBarUI->gameObject()->activeSelf());
    EXPECT_EQ(zombie->ZombieNavMesh->speed, 0);
    EXPECT_FALSE(zombie->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(zombie->Locator->enabled());
    EXPECT_EQ(count(f.logs(LogLevel::Info), "1"), 1) << "the report comes at the moment of death";
    EXPECT_EQ(count(f.logs(LogLevel::Info), "Death called for Zombie"), 1);

    std::set<int> deaths;
    // The zombie pointer is used only while body still holds, since the component goes with its
    // object.
    while (body) {
        deaths.insert(zombie->Anim->GetInteger("Death_Int"));
        f.frames(1);
        // Slightly over the longest delay of eight seconds. It also ends the loop if the body
        // never goes.
        ASSERT_LT(f.world().time().time - deathTime, 8.1);
    }
    const double removedAfter = f.world().time().time - deathTime;
    EXPECT_GE(removedAfter, 5.0);
    // Five seconds at 60 frames a second give some 300 draws from 1 to 4, so a single value
    // throughout would mean it was drawn only once.
    EXPECT_GT(deaths.size(), 1u) << "Death_Int is drawn anew every frame";
    EXPECT_EQ(count(f.logs(LogLevel::Info), "1"), 1);
    // A second report of the same death would show up as "2".
    EXPECT_EQ(count(f.logs(LogLevel::Info), "2"), 0);
    EXPECT_GT(count(f.logs(LogLevel::Info), "Death called for Zombie"), 5 * 60) << "written once a frame";
}

TEST(ZombieCombat, WithoutAWaveManagerTheBodyStillGoesAndWithNumberDestroyOneItStays) {
    struct Case {
        const char* destroyState;
        bool removed;
    };
    for (Case c : {Case{"\"Enable\"", true}, Case{"\"Disable\"", false}}) {
        SCOPED_TRACE(c.destroyState);
        SceneFixture f;
        ZombieSpec z;
        z.fields = {{"DestroyState", c.destroyState}};
        // The manager is left out where the body should go and present where it should stay. The
        // first case thus shows that removal needs no manager, and the second that a body which
        // stays is not reported even with one there.
        ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 20}, {z}, c.removed ? "" : kWaveManager))) << f.lastError();
        Ref<GameObject> body(f.find("/Zombie"));
        f.frames(1);
        body->SendMessage("EnemyDamage", std::any(200));
        // Just past the latest removal time of eight seconds, so a body still here is staying.
        f.simulate(8.1);
        EXPECT_EQ(static_cast<bool>(body), !c.removed);
        EXPECT_EQ(count(f.logs(LogLevel::Info), "1"), 0) << "nobody to report to, or nothing reported";
    }
}

TEST(ZombieCombat, TheBlowLandsOnlyOnThePlayerInReachAndPlaysTheSound) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 1.4f}, {{}}))) << f.lastError();
    Zombie_CS* zombie = zombieAt(f, "/Zombie");
    auto* health = f.find("/Player")->GetComponent<QorHealth>();
    f.frames(1);
    // Called directly, so the test need not wait for the attack animation to reach its blow.
    zombie->EventAttack();
    EXPECT_EQ(health->Health, 90);
    auto sounds = f.records("audio");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().find("clip")->asString(), "zombie_attack");
    EXPECT_EQ(sounds.back().find("event")->asString(), "oneshot");
    // Out of reach: no sound, no damage.
    f.find("/Player")->transform().setPosition({0, 0, 5});
    Physics::SyncTransforms();
    zombie->EventAttack();
    EXPECT_EQ(health->Health, 90);
    // sounds is a copy taken after the first blow, so an equal count means that the second one
    // added no record.
    EXPECT_EQ(f.records("audio").size(), sounds.size());
}

TEST(ZombieCombat, AnObstacleInReachFreezesAttackAndIsMove) {
    for (bool wall : {true, false}) {
        SCOPED_TRACE(wall ? "wall" : "no wall");
        SceneFixture f;
        std::string extra = ",\n" + wallEntry("Wall", {0, 1, 1.2f}, {2, 3, 0.2f});
        // Puts the flag in front of the entry's first field named position, so the wall starts
        // switched off. At z 1.2 it would otherwise stand between the zombie and the player at
        // 1.4.
        extra.insert(extra.find("\"position\""), R"("active": false, )");
        // In reach (the capsule's front 1 m ahead) but not close enough to be pushed back.
        ASSERT_TRUE(f.loadSceneText(zombieScene({0, 0, 1.4f}, {{}}, extra))) << f.lastError();
        Zombie_CS* zombie = zombieAt(f, "/Zombie");
        f.frames(1);
        // The attack has to be running before the wall appears; without it there would be no state
        // to freeze.
        ASSERT_TRUE(zombie->Anim->GetBool("Attack"));
        ASSERT_FALSE(zombie->IsMove);
        EXPECT_EQ(zombie->LookAtSpeed, 2);
        // The player steps back; a wall rises in front of the zombie, or not.
        f.find("/Player")->transform().setPosition({0, 0, 5});
        f.find("/Wall")->SetActive(wall);
        // Both the player's move and the wall's switch have to reach physics before the next reach
        // check.
        Physics::SyncTransforms();
        f.simulate(0.5);
        // With the wall in reach the zombie keeps attacking and stays put, although the player is
        // now 5 m away. Without it the check finds nothing, the attack ends and the chase goes on.
        EXPECT_EQ(zombie->Anim->GetBool("Attack"), wall);
        EXPECT_EQ(zombie->IsMove, !wall);
    }
}
