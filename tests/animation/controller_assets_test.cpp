// The game's controllers: the zombie's, the soldier's and the player character's.
#include <gtest/gtest.h>

#include <filesystem>

#include "animation_support.h"
#include "platform/engine/json_file.h"
#include "platform/kit/QorAnimatorParameters.h"

namespace horde::test {
namespace {

TEST(ControllerAssets, EveryControllerAndRigUnderAssetsReads) {
    SceneFixture f;
    std::string root = std::string(HORDE_SOURCE_DIR) + "/assets/animation";
    int read = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::string text, error;
        ASSERT_TRUE(readTextFile(entry.path().string(), text, error)) << error;
        // A file counts as a rig only if it sits directly in a folder called rigs. Any other .json
        // file is loaded as a controller, so a rig placed one folder deeper would be read as the
        // wrong kind.
        bool rig = entry.path().parent_path().filename() == "rigs";
        std::string asset = std::filesystem::relative(entry.path(), std::string(HORDE_SOURCE_DIR) + "/assets").string();
        std::string scene =
            rig ? R"({"objects":[{"name":"A","components":[{"type":"HumanoidRig","rig":")" + asset + "\"}]}]}"
                : actorScene(asset);
        ASSERT_TRUE(f.loadSceneText(scene)) << f.lastError();
        f.frames(2);
        ++read;
    }
    // An empty folder would leave nothing to load and pass unnoticed without this count.
    EXPECT_GE(read, 4);
    EXPECT_TRUE(f.logs(LogLevel::Error).empty()) << f.logs(LogLevel::Error)[0];
}

TEST(ControllerAssets, TheZombieWalksStrikesAtItsBlowAndKeepsOneDeath) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(actorScene("animation/zombie.json"))) << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    int upper = a->GetLayerIndex("UpperBody");
    EXPECT_EQ(upper, 1);
    a->SetLayerWeight(upper, 1);
    a->SetBool("Walk", true);
    f.simulate(0.5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));

    // Standing to attack: the blow comes half-way through each strike.
    a->SetBool("Walk", false);
    a->SetBool("Attack", true);
    f.simulate(2.0);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(upper).IsName("Attack"));
    int blows = 0;
    for (auto& l : f.world().logLines())
        if (l.text == "event EventAttack") {
            // Each strike takes one second with its blow in the middle, so the expected times are
            // about 1.017 s and 2.017 s. The run ends at 2.5 s, before a third blow at 3.017 s.
            ++blows;
            // The strike starts in the frame after the bool is set.
            EXPECT_NEAR(l.time, 0.5 + 1.0 / 60 + 0.5 + (blows - 1), 1.0 / 60 + 1e-4);
        }
    EXPECT_EQ(blows, 2);

    // The zombie draws its death anew every frame; the first one drawn plays to the end.
    a->SetBool("Attack", false);
    std::string first;
    for (int frame = 0; frame < 180; ++frame) {
        a->SetBool("Death", true);
        // The upper bound is left out of the draw, so the number is 1 to 4, one for each death
        // state. Drawing again while the bool is set must not switch the state already playing.
        a->SetInteger("Death_Int", f.world().random().range(1, 5));
        f.frames(1);
        for (const char* d : {"Death1", "Death2", "Death3", "Death4"})
            if (a->GetCurrentAnimatorStateInfo(0).IsName(d)) {
                if (first.empty()) first = d;
                EXPECT_EQ(first, d);
            }
    }
    // If no death state was entered, the comparisons in the loop never ran; this makes that a
    // failure.
    EXPECT_FALSE(first.empty());
    // Lying down: the hips are near the ground.
    EXPECT_LT(a->GetBoneTransform(HumanBodyBones::Hips)->position().y, 0.3f);
}

TEST(ControllerAssets, TheSoldierCrouchesAimsAndReloadsOnce) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(actorScene("animation/soldier.json"))) << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    a->SetBool("Crouch", true);
    a->SetBool("Aim", true);
    f.simulate(0.5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Crouch"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Aim"));
    // Aim stays set throughout, so layer 1 goes back to Aim once the reload has played. The
    // trigger must be used up on the way in, otherwise the next 3 s could bring another reload and
    // a second end event.
    a->SetTrigger("Reload");
    f.simulate(0.2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Reload"));
    f.simulate(3.0);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Aim"));
    int ends = 0;
    for (auto& t : logTexts(f)) ends += t == "event EndReloadWeapon";
    EXPECT_EQ(ends, 1);

    a->SetBool("Crouch", false);
    a->SetBool("Strafe", true);
    a->SetFloat("Speed", 2);
    f.simulate(0.5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Strafe"));
}

TEST(ControllerAssets, ThePlayerControllerHasTheCharacterLayersAndParameters) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(actorScene("animation/player.json"))) << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    // Every name of the character's parameter table is a parameter, and every layer index
    // is the position of the layer it names ("_LegsLayerIndex": "Legs").
    const QorAnimatorParameters table;
    int names = 0, layers = 0;
    // Goes through the registered fields, so a field added to the table is checked without a
    // change here, but the counts after the loop must then be raised.
    for (const FieldInfo* field : QorAnimatorParameters::staticType().allFields()) {
        Value v = field->write(&table);
        if (v.isString()) {
            EXPECT_TRUE(a->HasParameter(v.asString())) << field->name << " = " << v.asString();
            ++names;
        } else {
            // Cuts off the leading underscore and the ending. "_LegsLayerIndex" is 15 characters
            // long and "_LayerIndex" 11, so 4 are taken from position 1: "Legs". The underscore
            // counted in the ending makes up for the one skipped at the front.
            std::string layer = field->name.substr(1, field->name.size() - std::string("_LayerIndex").size());
            EXPECT_EQ(a->GetLayerIndex(layer), static_cast<int>(v.asNumber())) << field->name;
            ++layers;
        }
    }
    EXPECT_EQ(names, 24);
    EXPECT_EQ(layers, 6);
    EXPECT_EQ(a->layerCount(), 6);
    a->SetBool("Moving", true);
    a->SetBool("Running", true);
    f.simulate(0.5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    // The earlier bools are left set, so Drive has to win over Moving and Running, and later Die
    // over all three.
    a->SetBool("Driving", true);
    f.simulate(0.5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Drive"));
    a->SetBool("Die", true);
    f.simulate(0.5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Die"));
    // A further half second shows that Die is not left or entered again while its bool stays set.
    f.simulate(0.5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Die"));
    EXPECT_FALSE(a->IsInTransition(0));
}

TEST(ControllerAssets, RootMotionMovesTheObjectOnlyWhenAsked) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Driven","rotation":[0,90,0],"components":[{"type":"HumanoidRig"},{"type":"Animator","controller":"animation/zombie.json","applyRootMotion":true}]},
        {"name":"Still","components":[{"type":"HumanoidRig"},{"type":"Animator","controller":"animation/zombie.json"}]}]})"))
        << f.lastError();
    for (const char* path : {"/Driven", "/Still"}) f.find(path)->GetComponent<Animator>()->SetBool("Walk", true);
    f.simulate(2.0);
    // Walking at 1.4 m/s after a 0.2 s blend in, along the object's own forward (+x here).
    Vector3 p = f.find("/Driven")->transform().position();
    // During the blend the speed climbs from 0 to 1.4 m/s, which costs about half of the 0.2 s:
    // 2.0 - 0.1 = 1.9 s at full speed, or 2.66 m.
    EXPECT_NEAR(p.x, 1.4f * 1.9f, 0.05f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_EQ(f.find("/Still")->transform().position(), Vector3::zero());
    // The motion is still worked out without applyRootMotion; it is just not applied to the
    // object.
    EXPECT_GT(f.find("/Still")->GetComponent<Animator>()->deltaPosition().magnitude(), 0.0f);
}

}  // namespace
}  // namespace horde::test
