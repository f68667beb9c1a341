// The humanoid rig, its bone map, the inverse-kinematics pass and the dump.
#include <gtest/gtest.h>

#include "animation_support.h"

namespace horde::test {
namespace {

// The base layer has the pass on and holds the idle pose.
const char* kIdleWithIK = R"({"layers":[{"name":"Base","ikPass":true,"states":[{"name":"Idle","clip":"idle"}]},
    {"name":"Arms","ikPass":false,"states":[{"name":"Empty"}]}]})";

/// Sets the spine's local rotation twice in the pass, each time from what the bone holds.
class SpineLean : public Component {
    HORDE_COMPONENT(SpineLean)
public:
    void OnAnimatorIK(int) override {
        Animator* a = GetComponent<Animator>();
        // Two turns of 10 degrees give the 20 the test expects. The bone is read again in each
        // round, so the second turn builds on the first only if a rotation set in the pass can be
        // read back at once.
        for (int i = 0; i < 2; ++i) {
            Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
            a->SetBoneLocalRotation(HumanBodyBones::Spine, spine->localRotation() * Quaternion::Euler(10, 0, 0));
        }
    }
};
HORDE_REGISTER(SpineLean, Component) {}

/// Looks at a point with the head alone.
class Looker : public Component {
    HORDE_COMPONENT(Looker)
public:
    // A point in world space, as the test measures it from the head's world position.
    Vector3 target;
    void OnAnimatorIK(int) override {
        Animator* a = GetComponent<Animator>();
        a->SetLookAtPosition(target);
        // Full weight for the look and for the head and zero for the rest, so the head has to make
        // the whole turn by itself.
        a->SetLookAtWeight(1, 0, 1, 0, 0);
    }
};
HORDE_REGISTER(Looker, Component) { t.field("target", &Looker::target); }

/// Pulls the left foot up with a knee hint ahead of or behind the character.
class KneeHint : public Component {
    HORDE_COMPONENT(KneeHint)
public:
    // Only the sign matters to the test: 1 puts the hint ahead of the character and -1 behind it.
    float hintZ = 1;
    void OnAnimatorIK(int) override {
        Animator* a = GetComponent<Animator>();
        // This lifts the foot to 0.45 straight below the hip's side of the body, so the leg must
        // fold and the knee has to go either forwards or backwards. The hint decides which.
        a->SetIKPosition(AvatarIKGoal::LeftFoot, {-0.1f, 0.45f, 0});
        a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
        a->SetIKHintPosition(AvatarIKHint::LeftKnee, {-0.1f, 0.6f, hintZ});
        a->SetIKHintPositionWeight(AvatarIKHint::LeftKnee, 1);
    }
};
HORDE_REGISTER(KneeHint, Component) { t.field("hintZ", &KneeHint::hintZ); }

TEST(HumanoidRig, BuildsTheSkeletonAsChildObjectsAndMapsItsBones) {
    SceneFixture f;
    // The animator has no controller, so the skeleton and the bone map must come from the rig
    // alone. The actor stands at x = 2 to tell world positions from local ones.
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"Actor","position":[2,0,0],"components":[{"type":"HumanoidRig"},
        {"type":"Animator"}]}]})"))
        << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    GameObject* head = f.find("/Actor/Hips/Spine/Chest/UpperChest/Neck/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), &head->transform());
    // The offsets of the bones from the hips up add to a height of 1.57, and x = 2 is the actor's
    // own position.
    EXPECT_EQ(head->transform().position(), Vector3(2, 1.57f, 0));
    EXPECT_EQ(f.find("/Actor/Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot/LeftToes")->transform().parent(),
              a->GetBoneTransform(HumanBodyBones::LeftFoot));
    // A rig counts as human without eyes or a jaw; asking for those bones, or for `LastBone`,
    // gives null.
    EXPECT_TRUE(a->isHuman());
    for (HumanBodyBones b :
         {HumanBodyBones::LeftEye, HumanBodyBones::RightEye, HumanBodyBones::Jaw, HumanBodyBones::LastBone})
        EXPECT_EQ(a->GetBoneTransform(b), nullptr) << humanBoneName(b);
}

TEST(HumanoidRig, ABoneTheRigLacksMapsToNothing) {
    SceneFixture f;
    // Five bones with no limbs and no UpperChest, so the neck hangs directly from the chest.
    std::string rig = writeDocument(f, R"({"bones":[{"bone":"Hips","position":[0,0.9,0]},
        {"bone":"Spine","parent":"Hips","position":[0,0.1,0]},{"bone":"Chest","parent":"Spine","position":[0,0.2,0]},
        {"bone":"Neck","parent":"Chest","position":[0,0.25,0]},{"bone":"Head","parent":"Neck","position":[0,0.1,0]}]})");
    std::string walk = writeDocument(f, R"({"layers":[{"name":"Base","states":[{"name":"Walk","clip":"walk"}]}]})");
    // Both animators play the same walk: one on the short rig, the other with no rig at all.
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Short","components":[{"type":"HumanoidRig","rig":")" +
                                rig + R"("},{"type":"Animator","controller":")" + walk + R"("}]},
        {"name":"NoRig","components":[{"type":"Animator","controller":")" +
                                walk + R"("}]}]})"))
        << f.lastError();
    f.simulate(1.0);  // clips that move bones the rig lacks play on what it has
    auto* a = f.find("/Short")->GetComponent<Animator>();
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::UpperChest), nullptr);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);
    EXPECT_NE(a->GetBoneTransform(HumanBodyBones::Chest), nullptr);
    // With UpperChest left out, the neck's parent is the chest the rig file names, with no
    // placeholder object in between.
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Neck)->parent(), a->GetBoneTransform(HumanBodyBones::Chest));
    auto* none = f.find("/NoRig")->GetComponent<Animator>();
    EXPECT_FALSE(none->isHuman());
    EXPECT_EQ(none->GetBoneTransform(HumanBodyBones::Hips), nullptr);
    // Covers both actors: bones that are not there are passed over without an error in the log.
    EXPECT_TRUE(f.logs(LogLevel::Error).empty());
}

TEST(HumanoidRig, AdoptsBoneObjectsTheSceneAlreadyHolds) {
    SceneFixture f;
    // The scene brings its own Hips and Spine, and the spine carries a layer and a component by
    // which it can be recognised later.
    ASSERT_TRUE(
        f.loadSceneText(R"({"objects":[{"name":"Actor","components":[{"type":"HumanoidRig"},{"type":"Animator"}],
        "children":[{"name":"Hips","children":[{"name":"Spine","layer":15,"components":[{"type":"AnimationProbe"}]}]}]}]})"))
        << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
    ASSERT_NE(spine, nullptr);
    // The component and the layer show that the map points to the scene's own object and not to a
    // new one of the same name.
    EXPECT_NE(spine->gameObject().GetComponent<AnimationProbe>(), nullptr);
    EXPECT_EQ(spine->gameObject().layer(), 15);
    EXPECT_EQ(spine->localPosition(), Vector3(0, 0.1f, 0));  // the rest pose comes from the rig
    // A single child means that no second Hips was built beside the one from the scene.
    EXPECT_EQ(f.find("/Actor")->transform().childCount(), 1);
    // The scene gave the spine no children, so this one was added by the rig, which carries on
    // building below the objects it adopts.
    EXPECT_EQ(spine->childCount(), 1);
}

TEST(HumanoidRig, CopiesOfATemplateBuildTheirOwnSkeletons) {
    SceneFixture f;
    ASSERT_TRUE(
        f.loadSceneText(R"({"objects":[{"name":"Actor","components":[{"type":"HumanoidRig"},{"type":"Animator"}]}]})"))
        << f.lastError();
    // The actor already has its skeleton when it is copied, so the copy could end up with two sets
    // of bones or with a map that still points into the original.
    GameObject* copy = f.world().Instantiate(*f.find("/Actor"));
    auto* a = copy->GetComponent<Animator>();
    Transform* hand = a->GetBoneTransform(HumanBodyBones::RightHand);
    ASSERT_NE(hand, nullptr);
    // The copy's map must lead to a hand under the copy; one under the original would move the
    // wrong character.
    EXPECT_TRUE(hand->IsChildOf(copy->transform()));
    // One child means one Hips, so the skeleton was not built a second time on top of copied
    // bones.
    EXPECT_EQ(copy->transform().childCount(), 1);
}

TEST(InverseKinematics, AGoalWithWeightOneIsReachedWithinAMillimetre) {
    struct Case {
        AvatarIKGoal goal;
        HumanBodyBones end;
        Vector3 target;
    } cases[] = {
        {AvatarIKGoal::RightHand, HumanBodyBones::RightHand, {0.35f, 1.2f, 0.3f}},
        {AvatarIKGoal::LeftHand, HumanBodyBones::LeftHand, {-0.1f, 1.3f, 0.35f}},
        {AvatarIKGoal::LeftFoot, HumanBodyBones::LeftFoot, {-0.1f, 0.3f, 0.2f}},
        {AvatarIKGoal::RightFoot, HumanBodyBones::RightFoot, {0.3f, 0.15f, -0.2f}},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        // Writes the probe's JSON for this case. The goal's name is looked up with the enum value
        // as index, so the name table must keep the order of the enum.
        std::string probe = R"({"type":"GoalProbe","goal":")" +
                            std::string(EnumNames<AvatarIKGoal>::names[static_cast<int>(c.goal)]) + R"(","target":[)" +
                            std::to_string(c.target.x) + "," + std::to_string(c.target.y) + "," +
                            std::to_string(c.target.z) + "]}";
        ASSERT_TRUE(f.loadSceneText(actorScene(writeDocument(f, kIdleWithIK), probe))) << f.lastError();
        auto* a = f.find("/Actor")->GetComponent<Animator>();
        for (int frame = 0; frame < 30; ++frame) {
            f.frames(1);
            // Checked from the first frame on, so the limb gets no time to settle, and the goal
            // must hold while the idle clip plays underneath.
            EXPECT_LT(Vector3::Distance(a->GetBoneTransform(c.end)->position(), c.target), 1e-3f)
                << humanBoneName(c.end) << " at frame " << frame;
        }
        // Only the layer with the pass on calls it, once a frame.
        auto& layers = f.find("/Actor")->GetComponent<GoalProbe>()->layers;
        // Had the Arms layer, index 1, called the pass as well, there would be 60 entries after 30
        // frames.
        EXPECT_EQ(layers.size(), 30u);
        EXPECT_EQ(layers.front(), 0);
    }
}

TEST(InverseKinematics, AGoalWithWeightZeroMovesNothing) {
    SceneFixture f;
    std::string controller = writeDocument(f, kIdleWithIK);
    // The two actors differ in the probe alone and run in the same scene, so they share each frame
    // and their poses can be compared directly.
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Plain","components":[{"type":"HumanoidRig"},{"type":"Animator","controller":")" +
                                controller + R"("}]},
        {"name":"Zero","components":[{"type":"HumanoidRig"},{"type":"Animator","controller":")" +
                                controller + R"("},
          {"type":"GoalProbe","target":[0.35,1.2,0.3],"weight":0}]}]})"))
        << f.lastError();
    auto* plain = f.find("/Plain")->GetComponent<Animator>();
    auto* zero = f.find("/Zero")->GetComponent<Animator>();
    for (int frame = 0; frame < 20; ++frame) {
        f.frames(1);
        // The lower arm is checked along with the hand, because a solver could put the hand back
        // in place and still leave the elbow moved.
        for (HumanBodyBones b : {HumanBodyBones::RightHand, HumanBodyBones::RightLowerArm}) {
            EXPECT_EQ(plain->GetBoneTransform(b)->position(), zero->GetBoneTransform(b)->position());
            EXPECT_EQ(plain->GetBoneTransform(b)->rotation(), zero->GetBoneTransform(b)->rotation());
        }
    }
}

TEST(InverseKinematics, AKneeHintChoosesWhereTheKneeBends) {
    for (float hintZ : {1.0f, -1.0f}) {
        SceneFixture f;
        ASSERT_TRUE(f.loadSceneText(
            actorScene(writeDocument(f, kIdleWithIK), R"({"type":"KneeHint","hintZ":)" + std::to_string(hintZ) + "}")))
            << f.lastError();
        auto* a = f.find("/Actor")->GetComponent<Animator>();
        f.frames(3);
        // The hint must not cost accuracy: the foot reaches its goal whichever way the knee
        // points.
        EXPECT_LT(Vector3::Distance(a->GetBoneTransform(HumanBodyBones::LeftFoot)->position(), {-0.1f, 0.45f, 0}),
                  1e-3f);
        // The lower leg's origin is the knee joint, so its position shows where the leg bends.
        float kneeZ = a->GetBoneTransform(HumanBodyBones::LeftLowerLeg)->position().z;
        // Multiplying by the hint's sign lets one check serve both cases: a knee at z = -0.2 with
        // the hint at -1 gives 0.2. The margin of 0.1 rules out a leg that is nearly straight.
        EXPECT_GT(kneeZ * hintZ, 0.1f) << "hint z " << hintZ;
    }
}

TEST(InverseKinematics, LookAtTurnsTheHeadTowardsThePoint) {
    SceneFixture f;
    // The target is far out to the side at about head height, so the head has to turn a long way
    // from the idle pose to face it.
    ASSERT_TRUE(f.loadSceneText(actorScene(writeDocument(f, kIdleWithIK), R"({"type":"Looker","target":[5,1.6,0]})")))
        << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    f.frames(2);
    Transform* head = a->GetBoneTransform(HumanBodyBones::Head);
    // Measured from where the head is after the pass, as the idle pose can shift it.
    Vector3 toTarget = (Vector3(5, 1.6f, 0) - head->position()).normalized();
    // A dot product of 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(Vector3::Dot(head->forward(), toTarget), 0.999f);
}

TEST(InverseKinematics, BoneRotationsSetInThePassComposeAndDoNotAccumulateOverFrames) {
    SceneFixture f;
    // The state has no clip, so no animation writes the spine. If the pass started from the last
    // frame's result, the angle would grow to 40 and then 60 degrees.
    ASSERT_TRUE(f.loadSceneText(
        actorScene(writeDocument(f, R"({"layers":[{"name":"Base","ikPass":true,"states":[{"name":"Still"}]}]})"),
                   R"({"type":"SpineLean"})")))
        << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    for (int frame = 0; frame < 3; ++frame) {
        f.frames(1);
        EXPECT_LT(
            Quaternion::Angle(a->GetBoneTransform(HumanBodyBones::Spine)->localRotation(), Quaternion::Euler(20, 0, 0)),
            0.01f);
    }
    // Outside the pass the call is refused.
    a->SetBoneLocalRotation(HumanBodyBones::Spine, Quaternion::identity());
    EXPECT_LT(
        Quaternion::Angle(a->GetBoneTransform(HumanBodyBones::Spine)->localRotation(), Quaternion::Euler(20, 0, 0)),
        0.01f);
    // Exactly one warning, from the refused call; the six calls made inside the pass gave none.
    EXPECT_EQ(f.logs(LogLevel::Warning).size(), 1u);
}

TEST(AnimatorDump, ShowsParametersAndCurrentStates) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(actorScene("animation/zombie.json"))) << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    a->SetBool("Walk", true);
    a->SetInteger("Death_Int", 3);
    // Long enough for the transition to start but too short for it to end, so the dump is taken in
    // mid-blend.
    f.simulate(0.1);
    Value dump = f.world().dump();
    // Points into `dump`, as do `params` and `layers` below, so `dump` has to stay alive and
    // unchanged while they are used.
    const Value* animator = nullptr;
    for (auto& o : dump.find("objects")->asArray())
        if (o.find("path")->asString() == "/Actor")
            for (auto& c : o.find("components")->asArray())
                if (c.find("type")->asString() == "Animator") animator = &c;
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->find("controller")->asString(), "animation/zombie.json");
    const Value* params = animator->find("parameters");
    ASSERT_NE(params, nullptr);
    EXPECT_TRUE(params->find("Walk")->asBool());
    // A parameter that was not set is still listed, with its value of false.
    EXPECT_FALSE(params->find("Run")->asBool());
    EXPECT_EQ(params->find("Death_Int")->asNumber(), 3);
    const Value* layers = animator->find("layers");
    ASSERT_EQ(layers->size(), 2u);
    // During a blend `state` names the state being entered and `from` the one being left.
    EXPECT_EQ((*layers)[0].find("state")->asString(), "Walk");
    EXPECT_EQ((*layers)[0].find("from")->asString(), "Idle");  // still blending in
    EXPECT_EQ((*layers)[1].find("name")->asString(), "UpperBody");
    // The second layer reports its own state and stays in Empty while the base layer walks.
    EXPECT_EQ((*layers)[1].find("state")->asString(), "Empty");
}

}  // namespace
}  // namespace horde::test
