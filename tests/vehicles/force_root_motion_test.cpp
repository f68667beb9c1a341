// The forced-root-motion state behaviour: root motion on while its state plays and the character
// stands upright or upside down, off while it is tilted, and optionally off when the state ends.
#include <gtest/gtest.h>

#include "game/vehicles/ForceRootMotion.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {
// Must equal the logged text exactly, since errors() compares whole messages.
const char* kNoController = "the use of the root motion was not possible, could not find a Qor Controller";

/// A character whose animator enters the "Forced" state while "Go" is on.
struct Rooted {
    // The controller file is written before the scene loads, because the Animator refers to it by
    // path. `behaviourFields` goes straight after the behaviour's type, so it must be empty or
    // begin with a comma. With `character` false the actor gets no QorCharacterBrain, and brainOf
    // is not to be used.
    explicit Rooted(const std::string& behaviourFields = "", bool character = true) {
        f.writeFile("animation/rooted.json", R"({"parameters": [{"name": "Go", "type": "bool"}],
          "layers": [{"name": "Base", "states": [{"name": "Idle"},
              {"name": "Forced", "behaviours": [{"type": "ForceRootMotion")" +
                                                 behaviourFields + R"(}]}],
            "transitions": [{"from": "Idle", "to": "Forced", "conditions": ["Go"]},
                            {"from": "Forced", "to": "Idle", "conditions": ["!Go"]}]}]})");
        const std::string brain = character ? R"(, {"type": "QorCharacterBrain"})" : "";
        if (!f.loadSceneText(R"({"objects": [{"name": "Actor", "components": [
            {"type": "Animator", "controller": "animation/rooted.json"})" +
                             brain + "]}]}"))
            ADD_FAILURE() << f.lastError();
        actor = f.find("/Actor");
        anim = actor->GetComponent<Animator>();
        brainOf = actor->GetComponent<QorCharacterBrain>();
    }
    // The first frame already enters the state and updates it once, as the error counts in the
    // last test show; the second adds another update.
    void go(bool on) {
        anim->SetBool("Go", on);
        f.frames(2);
    }
    int errors() const {
        int n = 0;
        for (const std::string& e : f.logs(LogLevel::Error)) n += e == kNoController;
        return n;
    }
    SceneFixture f;
    GameObject* actor = nullptr;
    Animator* anim = nullptr;
    QorCharacterBrain* brainOf = nullptr;
};
}  // namespace

// The tilts lie close on both sides of the switch: the cosine is 0.809 at 36 degrees and 0.788 at
// 38, and -0.799 at 143 and -0.809 at 144. Upside down therefore has the same margin as upright.
TEST(ForceRootMotion, OnWhileUprightOrUpsideDownOffWhileTilted) {
    struct Case {
        float tilt;  // degrees about the character's x axis
        bool rootMotion;
    } cases[] = {
        {0, true}, {36, true}, {38, false}, {45, false}, {90, false}, {143, false}, {144, true}, {180, true},
    };
    for (bool rotation : {false, true}) {
        for (const Case& c : cases) {
            Rooted r(rotation ? R"(, "ForceRootMotionRotation": true)" : "");
            r.actor->transform().setRotation(Quaternion::Euler(c.tilt, 0, 0));
            // RootMotion starts at the opposite of the expected value, so the check passes only if
            // the behaviour wrote it. In the tilted cases RootMotionRotation starts on as well,
            // and has to be switched off even without its option.
            r.brainOf->RootMotion = !c.rootMotion;
            r.brainOf->RootMotionRotation = !c.rootMotion;
            r.go(true);
            // Confirms the state was reached, as the flags say nothing about the behaviour
            // otherwise.
            ASSERT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Forced"));
            EXPECT_EQ(r.brainOf->RootMotion, c.rootMotion) << "tilted " << c.tilt;
            EXPECT_EQ(r.brainOf->RootMotionRotation, c.rootMotion && rotation) << "tilted " << c.tilt;
        }
    }
}

TEST(ForceRootMotion, LeavingTheStateSwitchesItOffUnlessToldNotTo) {
    for (bool disable : {true, false}) {
        // The first case gives no fields, so it also shows that switching off is the default. The
        // second turns rotation on too, so that both flags are on and must survive leaving the
        // state.
        Rooted r(disable ? "" : R"(, "DisableOnEndTransition": false, "ForceRootMotionRotation": true)");
        r.go(true);
        ASSERT_TRUE(r.brainOf->RootMotion);
        r.go(false);
        ASSERT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
        EXPECT_EQ(r.brainOf->RootMotion, !disable);
        EXPECT_EQ(r.brainOf->RootMotionRotation, !disable);
    }
}

// Frames are played directly instead of through go(), because the count depends on each one.
// Entering and the first update give 2, three more updates make 5, and leaving adds one for 6. The
// three frames played after "Go" is cleared add nothing else.
TEST(ForceRootMotion, WithoutAKitCharacterEveryCallSaysSo) {
    Rooted r("", false);
    r.anim->SetBool("Go", true);
    r.f.frames(1);
    EXPECT_EQ(r.errors(), 2) << "on entering and on the first update";
    r.f.frames(3);
    EXPECT_EQ(r.errors(), 5) << "on each update";
    r.anim->SetBool("Go", false);
    r.f.frames(3);
    EXPECT_EQ(r.errors(), 6) << "on leaving, and no more after";
}
