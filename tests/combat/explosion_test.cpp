// Blasts: damage and push that fall off with distance, each character hurt once however many of
// its colliders are caught, and broken amounts in a document.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit.h"
#include "platform/physics.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {
/// Takes "EnemyDamage" as the game's zombies do.
class DamageTaker : public Component {
    HORDE_COMPONENT(DamageTaker)
public:
    // Sum and count are kept apart because two blows could add up to a plausible total; only the
    // count shows that the character was hurt once.
    float taken = 0;
    int blows = 0;
    void EnemyDamage(float d) {
        taken += d;
        ++blows;
    }
};
}  // namespace

// Registering the type lets a scene document name it, and registering the method under this string
// lets the blast reach it by name, without knowing the class.
HORDE_REGISTER(DamageTaker, Component) { t.method("EnemyDamage", &DamageTaker::EnemyDamage); }

TEST(Explosion, HurtsAndPushesLessWithDistanceAndEachCharacterOnce) {
    SceneFixture f;
    // Outside's nearest point is 5.9 m away, beyond the radius of 5. The zombie's own object has
    // no collider; the two that are caught belong to its children, so the damage has to be passed
    // up to the parent.
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
  {"name": "Near", "position": [1, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "QorHealth"}]},
  {"name": "Far", "position": [3, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "QorHealth"}]},
  {"name": "Outside", "position": [6, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "QorHealth"}]},
  {"name": "Zombie", "position": [0, 0, -2], "components": [{"type": "DamageTaker"}], "children": [
     {"name": "Head", "position": [0, 0.1, 0], "components": [{"type": "SphereCollider", "radius": 0.1}]},
     {"name": "Chest", "components": [{"type": "SphereCollider", "radius": 0.1}]}]},
  {"name": "Crate", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "Rigidbody", "useGravity": false}]},
  {"name": "Blast", "components": [{"type": "Explosion", "Radius": 5, "Damage": 100, "Force": 10, "UpwardsModifier": 0}]}
]})")) << f.lastError();
    f.frames(1, 60);
    auto health = [&](const char* path) { return f.find(path)->GetComponent<QorHealth>()->Health; };
    // Distance runs to the collider's surface, not its centre: 1 - 0.1 = 0.9, so the damage is 100
    // * (1 - 0.18) = 82 and 18 health is left. For Far it is 2.9, which gives 42 damage and leaves
    // 58.
    EXPECT_NEAR(health("/Near"), 100 - 100 * (1 - 0.9f / 5), 0.01f);
    EXPECT_NEAR(health("/Far"), 100 - 100 * (1 - 2.9f / 5), 0.01f);
    EXPECT_FLOAT_EQ(health("/Outside"), 100);
    DamageTaker* zombie = f.find("/Zombie")->GetComponent<DamageTaker>();
    EXPECT_EQ(zombie->blows, 1) << "two colliders, one blow";
    // The chest's surface is 1.9 m away, which gives about 62.
    EXPECT_GT(zombie->taken, 55);
    const Vector3 v = f.find("/Crate")->GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.z, 5) << "pushed away from the centre";
    // The crate lies straight along z from the blast, so the push has no sideways part.
    EXPECT_NEAR(v.x, 0, 0.01f);
}

TEST(Explosion, ACharacterIsHurtByItsNearestColliderWhateverOrderTheyComeIn) {
    struct Case {
        const char* what;
        const char* health;  // the character's own health component
        bool nearFirst;      // the near collider comes first in the scene
    } cases[] = {
        {"the kit's health, near collider first", R"({"type": "QorHealth"})", true},
        {"the kit's health, far collider first", R"({"type": "QorHealth"})", false},
        {"\"EnemyDamage\", near collider first", R"({"type": "DamageTaker"})", true},
        {"\"EnemyDamage\", far collider first", R"({"type": "DamageTaker"})", false},
    };
    // Positions are local to the soldier at z 3. This collider ends up at z 0.5, with its surface
    // 0.4 m from the blast, and the far one at z 4, with its surface at 3.9 m.
    const std::string nearPart =
        R"({"name": "Near", "position": [0, 0, -2.5], "components": [{"type": "SphereCollider", "radius": 0.1}]})";
    const std::string farPart =
        R"({"name": "Far", "position": [0, 0, 1], "components": [{"type": "SphereCollider", "radius": 0.1}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        const std::string parts = c.nearFirst ? nearPart + ", " + farPart : farPart + ", " + nearPart;
        ASSERT_TRUE(f.loadSceneText(R"({"objects": [
  {"name": "Soldier", "position": [0, 0, 3], "components": [)" +
                                    std::string(c.health) + R"(], "children": [)" + parts + R"(]},
  {"name": "Blast", "components": [{"type": "Explosion", "Radius": 5, "Damage": 100}]}]})"))
            << f.lastError();
        f.frames(1, 60);
        GameObject* soldier = f.find("/Soldier");
        // Only one of the two components is present in a case. The kit's health starts at 100 and
        // counts down, while DamageTaker counts up from 0, so both are brought to damage taken.
        const float taken = soldier->GetComponent<QorHealth>() ? 100 - soldier->GetComponent<QorHealth>()->Health
                                                               : soldier->GetComponent<DamageTaker>()->taken;
        // The near share is 92 and the far one 22. Taking whichever collider comes first would
        // give 22 in the far-first cases, and adding both would give 114.
        EXPECT_NEAR(taken, 100 * (1 - 0.4f / 5), 0.01f) << "the near collider's share, 0.4 m from the centre";
    }
}

TEST(Explosion, BrokenAmountsAreReportedOnceAndReplaced) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
  {"name": "Near", "position": [1, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "QorHealth"}]},
  {"name": "Blast", "components": [{"type": "Explosion", "Radius": -5, "Damage": -1, "ExplodeOnStart": false}]}
]})")) << f.lastError();
    Explosion* blast = f.find("/Blast")->GetComponent<Explosion>();
    // Force and UpwardsModifier are broken after loading, so the check has to happen when the
    // blast goes off as well. JSON also has no way to write NaN.
    blast->Force = std::nanf("");
    blast->UpwardsModifier = -1;
    blast->Explode();
    blast->Explode();
    // The whole list is compared, so a second error would fail the test: four broken amounts and
    // two blasts give one line, which names Radius.
    EXPECT_EQ(f.logs(LogLevel::Error),
              std::vector<std::string>{"Explosion on 'Blast': Radius must be a number of 0 or more; 5 is used"});
    EXPECT_FLOAT_EQ(blast->Radius, 5);
    EXPECT_FLOAT_EQ(blast->Force, 12);
    EXPECT_FLOAT_EQ(blast->UpwardsModifier, 0.5f) << "the default";
    // Health has dropped, so the Damage of -1 was replaced too and neither healed the target nor
    // was ignored.
    EXPECT_LT(f.find("/Near")->GetComponent<QorHealth>()->Health, 100);
}
