// Damage by body region: which bone colliders become body parts, the multiplier each gets from
// its bone, and a bullet's damage scaled on its way to the character's health.
#include <gtest/gtest.h>

#include "game/combat/DamageableBody.h"
#include "platform/physics.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {
// Builds one rig object as JSON text. Extra is pasted straight after the collider's closing brace,
// so it must be empty or start with a comma. Children is one or more complete objects joined by
// commas, and when it is empty the "children" key is left out.
std::string bone(const std::string& name, const std::string& extra = "", const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "layer": 15, "components": [{"type": "SphereCollider", "radius": 0.08})" +
           extra + "]" + (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// A character whose rig objects the scene gives colliders: most on the body-part layer, a
// holster on layer 0, a helmet under the head, an old part on the left hand and toes.
std::string character(const std::string& body,
                      const std::string& characterComponents = R"({"type": "Animator"}, {"type": "HumanoidRig"},)") {
    // The hand starts with a multiplier of 3, which no region in these tests uses, so a replaced
    // value can be told from a kept one.
    const std::string leftArm = bone(
        "LeftShoulder", "",
        bone("LeftUpperArm", "",
             bone("LeftLowerArm", "", bone("LeftHand", R"(, {"type": "DamageableBodyPart", "DamageMultiplier": 3})"))));
    // The neck brings its own Rigidbody with no isKinematic field, which lets a test see the flag
    // change on a body that was already there.
    const std::string head = bone("Neck", R"(, {"type": "Rigidbody"})", bone("Head", "", bone("Helmet")));
    const std::string leftLeg = bone(
        "LeftUpperLeg", "",
        bone("LeftLowerLeg", "",
             bone("LeftFoot", "", bone("LeftToes", R"(, {"type": "DamageableBodyPart", "DamageMultiplier": 3})"))));
    const std::string hips =
        bone("Hips", "",
             bone("Spine", "", bone("Chest", "", bone("UpperChest", "", head + "," + leftArm))) + "," + leftLeg +
                 R"(, {"name": "Holster", "components": [{"type": "BoxCollider", "size": [0.1, 0.2, 0.1]}]})");
    // Both parameters are pasted into the middle of the JSON: characterComponents must be empty or
    // end with a comma because QorHealth follows it, and body must be empty or start with one
    // because it continues the DamageableBody object.
    return R"({"objects": [{"name": "Soldier", "components": [)" + characterComponents +
           R"( {"type": "QorHealth", "Health": 1000, "MaxHealth": 1000}, {"type": "DamageableBody")" + body + R"(}],
      "children": [)" +
           hips + R"(]}]})";
}

// A path that finds nothing gives the same -1 as an object without a part, so a wrong path fails a
// case that expects a real multiplier instead of dereferencing null.
float multiplierOf(const SceneFixture& f, const std::string& path) {
    GameObject* o = f.find(path);
    if (!o) return -1;
    DamageableBodyPart* part = o->GetComponent<DamageableBodyPart>();
    return part ? part->DamageMultiplier : -1;  // -1: no body part
}

const std::string kChest = "/Soldier/Hips/Spine/Chest";
const std::string kUpper = kChest + "/UpperChest";
}  // namespace

// Only the torso value is set in the document; the 5, 0.5 and 0.8 expected for head, hand and
// lower leg are what the component uses when its fields are left out.
TEST(DamageableBody, GivesEachBoneColliderOnTheBodyPartLayerItsRegionsMultiplier) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(character(R"(, "TorsoDamageIntensity": 1.5)"))) << f.lastError();
    struct Case {
        std::string path;
        float multiplier;  // -1: no body part at all
    } cases[] = {
        {"/Soldier/Hips", 1.5f},
        {"/Soldier/Hips/Spine", 1.5f},
        {kChest, 1.5f},
        {kUpper, 1.5f},
        {kUpper + "/Neck/Head", 5},
        {kUpper + "/Neck/Head/Helmet", 1},  // under the head bone, not the bone itself
        {kUpper + "/Neck", 1},              // no region
        {kUpper + "/LeftShoulder", 1},
        {kUpper + "/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand", 0.5f},  // was 3
        {"/Soldier/Hips/LeftUpperLeg/LeftLowerLeg", 0.8f},
        {"/Soldier/Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot/LeftToes", 3},  // no region: kept
        {"/Soldier/Hips/Holster", -1},                                     // layer 0
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(multiplierOf(f, c.path), c.multiplier) << c.path;

    Rigidbody* neck = f.find(kUpper + "/Neck")->GetComponent<Rigidbody>();
    EXPECT_TRUE(neck->isKinematic) << "a body part's own body is made kinematic";
    EXPECT_EQ(neck->collisionDetectionMode, CollisionDetectionMode::ContinuousSpeculative);
    // The scene gives the head no Rigidbody, so this also needs one to have been added while the
    // scene loaded.
    EXPECT_TRUE(f.find(kUpper + "/Neck/Head")->GetComponent<Rigidbody>()->isKinematic);
    // The fifteen are four torso bones, neck, head and helmet, four on the arm and four on the
    // leg. The two parts written in the scene are counted once, and the holster is left out.
    EXPECT_EQ(f.find("/Soldier")->GetComponent<DamageableBody>()->AllParts.size(), 15u);
}

TEST(DamageableBody, ABulletInTheHeadTakesFiveTimesItsDamage) {
    SceneFixture f;
    const std::string doc = character("");
    // The document ends by closing the objects array and the root. Dropping those two characters
    // reopens the array, so the round can be added as a second root object and the appended text
    // closes both again. HitLayers names layer 15, the one bone() puts its objects on.
    ASSERT_TRUE(f.loadSceneText(doc.substr(0, doc.size() - 2) + R"(,
      {"name": "Round", "tag": "Bullet", "components": [{"type": "Bullet", "BulletDamage": 20, "Speed": 60, "HitLayers": [15]}]}]})"))
        << f.lastError();
    GameObject* head = f.find(kUpper + "/Neck/Head");
    GameObject* round = f.find("/Round");
    // Placed relative to the head's world position, since the rig decides where that is. At speed
    // 60 the round covers 1 m a frame, so the 2 m gap less the 0.08 collider radius takes two
    // frames, and four leave some slack.
    round->transform().setPosition(head->transform().position() + Vector3(0, 0, -2));
    f.frames(4, 60);
    // 1000 - 20 * 5 = 900.
    EXPECT_FLOAT_EQ(f.find("/Soldier")->GetComponent<QorHealth>()->Health, 900);
    EXPECT_EQ(f.find("/Round"), nullptr);
}

TEST(DamageableBody, RigsThatLackBonesOrTheAnimatorChangeNothingTheyCannotMap) {
    {
        SCOPED_TRACE("no upper chest in the rig");
        SceneFixture f;
        // The file must exist before the scene that names it is loaded. This rig goes from Chest
        // straight to Head, so the scene's UpperChest object matches no bone in it.
        f.writeFile("rigs/short.json", R"({"bones": [{"bone": "Hips", "position": [0, 0.95, 0]},
            {"bone": "Spine", "parent": "Hips", "position": [0, 0.1, 0]},
            {"bone": "Chest", "parent": "Spine", "position": [0, 0.15, 0]},
            {"bone": "Head", "parent": "Chest", "position": [0, 0.4, 0]}]})");
        ASSERT_TRUE(
            f.loadSceneText(character(R"(, "TorsoDamageIntensity": 2)",
                                      R"({"type": "Animator"}, {"type": "HumanoidRig", "rig": "rigs/short.json"},)")))
            << f.lastError();
        EXPECT_FLOAT_EQ(multiplierOf(f, "/Soldier/Hips"), 2);
        EXPECT_FLOAT_EQ(multiplierOf(f, "/Soldier/Hips/Spine"), 2);
        EXPECT_FLOAT_EQ(multiplierOf(f, kChest), 2);
        // UpperChest still gets a part, because its collider is on the body-part layer, but with 1
        // and not the torso's 2.
        EXPECT_FLOAT_EQ(multiplierOf(f, kUpper), 1) << "an object that is no mapped bone keeps its multiplier";
    }
    {
        SCOPED_TRACE("an animator without a humanoid mapping");
        SceneFixture f;
        // With no mapping, not even the colliders on the right layer become parts: the hips stay
        // without one, and only the hand and the toes, which the scene itself gave parts, are
        // listed.
        ASSERT_TRUE(f.loadSceneText(character("", R"({"type": "Animator"},)"))) << f.lastError();
        EXPECT_FLOAT_EQ(multiplierOf(f, "/Soldier/Hips"), -1);
        EXPECT_FLOAT_EQ(multiplierOf(f, kUpper + "/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand"), 3);
        EXPECT_EQ(f.find("/Soldier")->GetComponent<DamageableBody>()->AllParts.size(), 2u);
    }
    {
        SCOPED_TRACE("no animator");
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(character("", ""))) << f.lastError();
        EXPECT_TRUE(
            f.logged("Damageable Body: Could not find the Animator, without it it is not possible to distribute the "
                     "bones normally"));
        EXPECT_EQ(f.find("/Soldier")->GetComponent<DamageableBody>()->AllParts.size(), 2u) << "the scene's own parts";
    }
}

TEST(DamageableBody, BrokenMultipliersAreReportedAndReplaced) {
    SceneFixture f;
    // The bad value is replaced while the scene loads, so the head's part already holds 5 and one
    // error is in the log before any damage is done.
    ASSERT_TRUE(f.loadSceneText(character(R"(, "HeadDamageIntensity": -5)"))) << f.lastError();
    EXPECT_FLOAT_EQ(multiplierOf(f, kUpper + "/Neck/Head"), 5);
    EXPECT_EQ(f.logs(LogLevel::Error).size(), 1u);

    DamageableBodyPart* hand =
        f.find(kUpper + "/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand")->GetComponent<DamageableBodyPart>();
    // Set after loading, so this goes past the check made on the body's fields and has to be
    // caught by the part itself when damage arrives. The part then counts as 1: 10 in, 10 out.
    hand->DamageMultiplier = -3;
    EXPECT_FLOAT_EQ(hand->DoDamage(10, Vector3()), 10);
    EXPECT_FLOAT_EQ(hand->DoDamage(10, Vector3()), 10);
    // One error from the head's value at load and one from the hand; the second blow to the hand
    // adds none.
    EXPECT_EQ(f.logs(LogLevel::Error).size(), 2u) << "once for the part";
    // Both blows reach the character's health through the part: 1000 - 10 - 10.
    EXPECT_FLOAT_EQ(f.find("/Soldier")->GetComponent<QorHealth>()->Health, 980);
}
