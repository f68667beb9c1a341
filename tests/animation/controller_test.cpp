// Controller documents and state machines: errors in documents, transitions on their
// conditions and exit times, triggers, and blending over a transition's duration.
#include <gtest/gtest.h>

#include <functional>

#include "animation_support.h"
#include "platform/animation/controller.h"
#include "platform/animation/rig_document.h"
#include "platform/engine/json_file.h"
#include "platform/physics.h"

namespace horde::test {
namespace {

// For documents that are meant to read. A refusal fails the test with the reader's message but
// does not stop it, and null is returned; a test that goes on to use the pointer directly needs an
// ASSERT of its own, as the parameter lookup test has.
std::shared_ptr<const AnimatorController> parse(const std::string& json) {
    std::string error;
    auto c = ParseAnimatorController(json, "test.json", error);
    EXPECT_TRUE(c) << error;
    return c;
}

/// An object made in code that plays `controller` on the default rig.
Animator* actor(SceneFixture& f, std::shared_ptr<const AnimatorController> controller, const char* name = "Actor") {
    GameObject* o = f.world().CreateGameObject(name);
    o->AddComponent<HumanoidRig>();
    auto* a = o->AddComponent<Animator>();
    // The parsed controller is handed over directly, so no file or path is involved. It is shared
    // and const, so several actors can play one controller while each keeps its own parameter
    // values and state.
    a->setRuntimeController(std::move(controller));
    return a;
}

TEST(AnimatorController, BadDocumentsAreClearErrorsWithTheirPlace) {
    const std::string params = R"("parameters":[{"name":"Walk","type":"bool"},{"name":"Count","type":"int"}],)";
    // Wraps the given states and transitions, both JSON arrays, in a document with one layer and
    // two parameters, Walk and Count. With everything around it valid, the part passed in is what
    // the error must point to.
    auto layer = [&](const std::string& states, const std::string& transitions = "[]") {
        return "{" + params + R"("layers":[{"name":"Base","states":)" + states + R"(,"transitions":)" + transitions +
               "}]}";
    };
    const std::string idle = R"([{"name":"Idle","clip":"idle"},{"name":"B"}])";
    // Any part of the error will do for `message`, so a case can name the place, the reason or
    // both.
    struct Case {
        std::string doc, message;
    } cases[] = {
        {"{", "test.json: "},
        {R"({"layers":[]})", "test.json: /layers: expected an array of at least one layer"},
        {layer(R"([{"name":"Idle","clip":"wlak"}])"),
         "/layers/0/states/0/clip: unknown clip `wlak`; did you mean `walk`?"},
        {layer(R"([{"name":"Idle"},{"name":"Idle"}])"), "/layers/0/states/1/name: state `Idle` is declared twice"},
        {layer(R"([{"name":"Idle","events":[{"time":2,"function":"F"}]}])"),
         "/layers/0/states/0/events/0/time: expected a normalised time from 0 to 1"},
        {layer(idle, R"([{"from":"Idle","to":"B","conditions":["Wlk"]}])"),
         "/layers/0/transitions/0/conditions/0: unknown parameter `Wlk`; did you mean `Walk`?"},
        {layer(idle, R"([{"from":"Idle","to":"B","conditions":["Walk > 1"]}])"), "Walk is a bool"},
        {layer(idle, R"([{"from":"Idle","to":"B","conditions":["Count"]}])"), "Count is a number; compare it"},
        {layer(idle, R"([{"from":"Idle","to":"B"}])"),
         "/layers/0/transitions/0: a transition needs conditions or an exitTime"},
        {layer(idle, R"([{"from":"Idel","to":"B","exitTime":1}])"),
         "/layers/0/transitions/0/from: no state `Idel` in layer Base; did you mean `Idle`?"},
        {layer(R"([{"name":"Idle","wieght":1}])"), "/layers/0/states/0/wieght: unknown member `wieght`"},
        {layer(R"([{"name":"Idle","behaviours":[{"type":"Nope"}]}])"),
         "/layers/0/states/0/behaviours/0/type: unknown state behaviour `Nope`"},
        {layer(R"([{"name":"Idle","behaviours":[{"type":"ProbeBehaviour","lable":"x"}]}])"),
         "/layers/0/states/0/behaviours/0/lable: unknown field `lable` on ProbeBehaviour; did you mean `label`?"},
        {R"({"parameters":[{"name":"A","type":"bool"},{"name":"A","type":"int"}],"layers":[]})",
         "/parameters/1/name: parameter `A` is declared twice"},
        {R"({"layers":[{"name":"Base","mask":"Torso","states":[{"name":"Idle"}]}]})",
         "/layers/0/mask: unknown mask `Torso`"},
        // A name with a line break stays on one line.
        {R"({"layers":[{"name":"Base","states":[{"name":"Idle","c\nlip":"idle"}]}]})",
         "/layers/0/states/0/c\\x0alip: unknown member `c\\x0alip`"},
        {R"({"layers":[{"name":"Base","states":[{"name":"Idle","c\nlip":"idle","c\nlip":"idle"}]}]})",
         "test.json: invalid JSON: the key \"c\\nlip\" appears twice in the object at /layers/0/states/0"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAnimatorController(c.doc, "test.json", error)) << c.doc;
        EXPECT_NE(error.find(c.message), std::string::npos) << "document: " << c.doc << "\nerror: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(AnimatorController, MangledDocumentsAreRefusedOrPlayedNeverACrash) {
    // Thousands of small corruptions of the zombie's controller and of the default rig.
    SceneFixture f;
    const std::string root = std::string(HORDE_SOURCE_DIR) + "/assets/animation/";
    std::string controllerText, rigText, error;
    ASSERT_TRUE(readTextFile(root + "zombie.json", controllerText, error)) << error;
    ASSERT_TRUE(readTextFile(root + "rigs/humanoid.json", rigText, error)) << error;
    const std::string alphabet = "{}[]\",:.-!<>=* 0123456789abcdefghijklmnopqrstuvwxyzAEIRW";
    // The fixed seed makes each run produce the same corruptions, so a failure can be repeated.
    RandomGenerator random(7);
    int played = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = i % 2 ? controllerText : rigText;
        // The range leaves out its upper end, so 1 to 3 edits are made. The position is drawn from
        // the text's length at the time of each edit, as std::string's erase and insert throw for
        // one past the end.
        for (int edits = 1 + random.range(0, 3); edits > 0; --edits) {
            size_t at = static_cast<size_t>(random.range(0, static_cast<int>(text.size())));
            char c = alphabet[static_cast<size_t>(random.range(0, static_cast<int>(alphabet.size())))];
            switch (random.range(0, 3)) {
            // Removes 1 to 8 characters; near the end, erase stops where the text does.
            case 0: text.erase(at, 1 + static_cast<size_t>(random.range(0, 8))); break;
            case 1: text.insert(at, 1, c); break;
            default: text[at < text.size() ? at : 0] = c; break;
            }
        }
        if (i % 2) {
            auto c = ParseAnimatorController(text, "mangled.json", error);
            // A refusal is a good outcome here; what the parser accepts must also survive being
            // played.
            if (!c) continue;
            Animator* a = actor(f, c, "Mangled");
            // Parameters that the corruption renamed or retyped only bring a warning, so these
            // calls suit any controller that was accepted.
            a->SetBool("Attack", true);
            a->SetInteger("Death_Int", 2);
            f.frames(3);
            // Up to 1500 actors would otherwise gather in the one world and be updated in each
            // later frame.
            Destroy(a->gameObject());
            ++played;
        } else {
            ParseRigDocument(text, "mangled.json", error);
        }
    }
    // A parser that refused everything would get through the loop, so at least one corrupted
    // controller has to have played.
    EXPECT_GT(played, 0);
}

TEST(AnimatorController, ASceneNamingABrokenControllerOrRigIsRefusedWithThatDocumentsPlace) {
    // Each case breaks one document and leaves the other field empty. The % in `expected` marks
    // where the path of the broken file goes, which is not known until the file has been written.
    struct Case {
        std::string controller, rig, expected;
    } cases[] = {
        {R"({"layers":[{"name":"Base","states":[{"name":"Idle","clip":"wlak"}]}]})", "",
         "/objects/0/components/1/controller: cannot read the animator controller: %: /layers/0/states/0/clip: unknown "
         "clip `wlak`"},
        {R"({"layers":[{"name":"Base","states":[{"name":"Idle","behaviours":[{"type":"NoSuchBehaviour"}]}]}]})", "",
         "/objects/0/components/1/controller: cannot read the animator controller: %: /layers/0/states/0/behaviours/0"},
        {"", R"({"bones":{}})", "/objects/0/components/0/rig: cannot read the rig document: %: /"},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        // The rig case gets a controller with no layers, which the parser refuses as well. The
        // error looked for is still the rig's, on component 0, ahead of the animator on component
        // 1.
        std::string controller = writeDocument(f, c.controller.empty() ? R"({"layers":[]})" : c.controller);
        std::string rig = c.rig.empty() ? "" : writeDocument(f, c.rig);
        EXPECT_FALSE(f.loadSceneText(actorScene(controller, "", rig)));
        std::string expected = c.expected;
        // Writes the broken text once more under the name it already has, for the path that
        // writeFile returns. The file's content does not change.
        expected.replace(expected.find('%'), 1,
                         f.writeFile(c.rig.empty() ? controller : rig, c.rig.empty() ? c.controller : c.rig));
        EXPECT_NE(f.lastError().find(expected), std::string::npos) << f.lastError() << "\n" << expected;
        EXPECT_EQ(f.lastError().find('\n'), std::string::npos);
    }

    // Paths that leave the asset folder are refused, not read.
    SceneFixture g;
    EXPECT_FALSE(g.loadSceneText(actorScene("../../etc/passwd")));
    EXPECT_NE(g.lastError().find("/controller: cannot read the animator controller: an asset path cannot leave"),
              std::string::npos)
        << g.lastError();
}

TEST(AnimatorController, AControllerBrokenOnlyWhileTheGameRunsIsLoggedOnceAndTheAnimatorStandsStill) {
    SceneFixture f;
    std::string bad = writeDocument(f, R"({"layers":[{"name":"Base","states":[{"name":"Idle","clip":"wlak"}]}]})");
    // An empty controller name is accepted on loading, which gives an animator whose controller
    // can be named later.
    ASSERT_TRUE(f.loadSceneText(actorScene(""))) << f.lastError();
    auto* a = f.find("/Actor")->GetComponent<Animator>();
    // Naming the document while the game runs comes after the check made on loading, so the
    // animator meets the error itself in a frame.
    a->controller = bad;
    f.simulate(0.5);
    auto errors = f.logs(LogLevel::Error);
    // Half a second is about 30 frames, so a single error means the failed document is not
    // reported again each frame. The ASSERT also protects the use of errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(bad + ": /layers/0/states/0/clip: unknown clip `wlak`"), std::string::npos) << errors[0];
    EXPECT_EQ(a->layerCount(), 0);
    EXPECT_FALSE(a->GetBool("Walk"));
}

TEST(AnimatorController, TransitionsFireOnTheirConditions) {
    using Setup = std::function<void(Animator&)>;
    // `conditions` is pasted into a JSON array, so each condition carries its own quotes and two
    // are separated by a comma. A parameter that is not set reads as 0 or false, apart from Speed,
    // which starts at 1.
    struct Case {
        std::string conditions;
        Setup setup;
        bool fires;
    } cases[] = {
        {R"("Flag")", [](Animator&) {}, false},
        {R"("Flag")", [](Animator& a) { a.SetBool("Flag", true); }, true},
        {R"("!Flag")", [](Animator&) {}, true},
        {R"("Speed > 1.5")", [](Animator& a) { a.SetFloat("Speed", 1.5f); }, false},
        {R"("Speed > 1.5")", [](Animator& a) { a.SetFloat("Speed", 2); }, true},
        {R"("Speed < 0.5")", [](Animator&) {}, false},  // the default is 1
        {R"("Speed < 0.5")", [](Animator& a) { a.SetFloat(Animator::StringToHash("Speed"), 0.4f); }, true},
        {R"("Count == 3")", [](Animator& a) { a.SetInteger("Count", 3); }, true},
        {R"("Count == 3")", [](Animator& a) { a.SetInteger("Count", 2); }, false},
        {R"("Count != 0")", [](Animator&) {}, false},
        {R"("Count != 0")", [](Animator& a) { a.SetInteger("Count", -1); }, true},
        // Thresholds beyond an int's range stand for its ends.
        {R"("Count == 1e10")", [](Animator& a) { a.SetInteger("Count", 2147483647); }, true},
        {R"("Count != -1e10")", [](Animator&) {}, true},
        {R"("Go")", [](Animator& a) { a.SetTrigger("Go"); }, true},
        {R"("Go")",
         [](Animator& a) {
             a.SetTrigger("Go");
             a.ResetTrigger("Go");
         },
         false},
        {R"("Flag", "Count == 1")", [](Animator& a) { a.SetBool("Flag", true); }, false},
        {R"("Flag", "Count == 1")",
         [](Animator& a) {
             // All conditions of a transition must hold together; the case before this one sets
             // just one of the two.
             a.SetBool("Flag", true);
             a.SetInteger("Count", 1);
         },
         true},
        // The wrong kind of setter changes nothing.
        {R"("Flag")", [](Animator& a) { a.SetInteger("Flag", 1); }, false},
    };
    // Set before the first frame, or after the state has waited a while.
    for (int waited : {0, 5})
        for (const Case& c : cases) {
            SceneFixture f;
            auto controller =
                parse(R"({"parameters":[{"name":"Flag","type":"bool"},{"name":"Speed","type":"float","default":1},
            {"name":"Count","type":"int"},{"name":"Go","type":"trigger"}],
            "layers":[{"name":"Base","states":[{"name":"Idle","clip":"idle"},{"name":"Target","clip":"walk"}],
            "transitions":[{"from":"Idle","to":"Target","conditions":[)" +
                      c.conditions + "]}]}]}");
            Animator* a = actor(f, controller);
            // With 0 no frame runs, so the values are in place before the state machine's first
            // update; with 5 they change under a state already playing.
            f.frames(waited);
            c.setup(*a);
            f.frames(2);
            EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("Target"), c.fires) << c.conditions << ", " << waited;
            // A state answers to its bare name and also to the one with its layer in front.
            EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("Base.Target"), c.fires)
                << c.conditions << ", " << waited;
        }
}

TEST(AnimatorController, ExtremeSpeedsKeepStateTimesFiniteAndPosesSampled) {
    // Two limits are pressed at once. Speed times Pace can overflow a float, as 3.4e38 * 3.4e38
    // does, and the first state both loops and has an event. At 60 frames a second a speed of
    // 3.4e38 passes some 2e36 loops of the 2.4 s clip in one frame, so the test can end only if
    // the events are not called loop by loop.
    auto controller = parse(R"({"parameters":[{"name":"Pace","type":"float","default":1}],
        "layers":[{"name":"Base","states":[{"name":"Idle","clip":"idle","speedParameter":"Pace",
          "events":[{"time":0.5,"function":"EventAttack"}]},{"name":"Once","clip":"attack","loop":false}],
        "transitions":[{"from":"Idle","to":"Once","exitTime":3,"duration":0.2}]}]})");
    for (float speed : {3.4e38f, -3.4e38f, 1e37f, std::numeric_limits<float>::infinity()})
        for (float pace : {1.0f, 3.4e38f, -3.4e38f}) {
            SceneFixture f;
            Animator* a = actor(f, controller);
            a->gameObject()->AddComponent<AnimationProbe>();
            a->speed = speed;
            a->SetFloat("Pace", pace);
            f.frames(4);
            // Infinity or NaN here would carry on into the sampled pose, so both the time and a
            // bone posed from it are checked.
            float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
            EXPECT_TRUE(std::isfinite(t)) << speed << " " << pace;
            Quaternion q = a->GetBoneTransform(HumanBodyBones::LeftUpperLeg)->localRotation();
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w)) << speed << " " << pace;
        }
}

TEST(AnimatorController, ExitTimeWaitsForTheNormalisedTimeScaledBySpeed) {
    SceneFixture f;
    // idle lasts 2.4 s; the speed parameter doubles the second animator's pace.
    auto controller = parse(R"({"parameters":[{"name":"Pace","type":"float","default":1}],
        "layers":[{"name":"Base","states":[{"name":"Idle","clip":"idle","speedParameter":"Pace"},{"name":"Next"}],
        "transitions":[{"from":"Idle","to":"Next","exitTime":0.5}]}]})");
    Animator* normal = actor(f, controller, "Normal");
    Animator* fast = actor(f, controller, "Fast");
    fast->SetFloat("Pace", 2);
    // The exit time of 0.5 falls at 1.2 s for the normal pace and at 0.6 s for the doubled one.
    // The checks are made at 0.55, 0.65, 1.15 and 1.25 s, just before and just after each.
    f.simulate(0.55);
    EXPECT_TRUE(normal->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(normal->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.55f / 2.4f, 1e-3f);
    EXPECT_TRUE(fast->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    f.simulate(0.1);
    EXPECT_TRUE(fast->GetCurrentAnimatorStateInfo(0).IsName("Next"));
    f.simulate(0.5);
    EXPECT_TRUE(normal->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    f.simulate(0.1);
    EXPECT_TRUE(normal->GetCurrentAnimatorStateInfo(0).IsName("Next"));
}

TEST(AnimatorController, ATriggerIsConsumedByTheTransitionItFires) {
    SceneFixture f;
    // The way to Shot needs both Go and Ready, so the trigger can be set while the transition is
    // still blocked. Shot goes back to Idle when its clip has played once, which makes a second
    // shot possible.
    auto controller = parse(R"({"parameters":[{"name":"Go","type":"trigger"},{"name":"Ready","type":"bool"}],
        "layers":[{"name":"Base","states":[{"name":"Idle","clip":"idle"},
          {"name":"Shot","clip":"jump","behaviours":[{"type":"ProbeBehaviour","label":"shot"}]}],
        "transitions":[{"from":"Idle","to":"Shot","conditions":["Go","Ready"]},{"from":"Shot","to":"Idle","exitTime":1}]}]})");
    Animator* a = actor(f, controller);
    auto shots = [&] {
        int n = 0;
        for (auto& t : logTexts(f)) n += t == "enter shot";
        return n;
    };
    // A trigger waits, set, until a transition can use it.
    a->SetTrigger("Go");
    f.simulate(0.5);
    EXPECT_EQ(shots(), 0);
    EXPECT_TRUE(a->GetBool("Go"));
    a->SetBool("Ready", true);
    // Ready stays true and 3 s is enough to return to Idle, so a trigger that was not used up
    // would fire again and the count would pass 1.
    f.simulate(3.0);
    EXPECT_EQ(shots(), 1);
    EXPECT_FALSE(a->GetBool("Go"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Set while nothing can use it, it fires once as soon as something can.
    a->SetTrigger("Go");
    f.frames(2);
    EXPECT_EQ(shots(), 2);
    // Idle has just been left for Shot, whose one transition does not ask for Go. The trigger
    // stays set until Idle is back and fires there, within the 3 s.
    a->SetTrigger("Go");
    f.simulate(3.0);
    EXPECT_EQ(shots(), 3);
}

// Parameters are found by id through a table: every one of many, none for an id that is not
// there (even one landing on a taken slot), the same before and after the table is built.
TEST(AnimatorController, EveryParameterIsFoundByItsIdAndNoOtherId) {
    // From no parameters, where the lookup has nothing to search, up to 40. The types take turns
    // as bool, float and trigger.
    for (int count : {0, 1, 5, 40}) {
        std::string params;
        for (int i = 0; i < count; ++i)
            params += std::string(i ? "," : "") + R"({"name":"p)" + std::to_string(i) + R"(","type":")" +
                      (i % 3 == 0   ? "bool"
                       : i % 3 == 1 ? "float"
                                    : "trigger") +
                      R"("})";
        auto c = parse(R"({"parameters":[)" + params + R"(],"layers":[{"name":"Base","states":[{"name":"Idle"}]}]})");
        ASSERT_TRUE(c);
        AnimatorController unindexed = *c;  // copies the table too; one more parameter outdates it
        unindexed.parameters.push_back({"extra", Animator::StringToHash("extra")});
        for (int i = 0; i < count; ++i) {
            const int id = Animator::StringToHash("p" + std::to_string(i));
            EXPECT_EQ(c->findParameter(id), i) << count;
            EXPECT_EQ(unindexed.findParameter(id), i) << count;
            ASSERT_TRUE(c->parameterSlot(id)) << count;
            EXPECT_EQ(c->parameterSlot(id)->type, c->parameters[i].type);
            EXPECT_EQ(unindexed.parameterSlot(id), nullptr);  // setters then take the long way
            // Ids beside a real one in the table's slots, and ids differing only in high bits.
            const uint32_t u = static_cast<uint32_t>(id);
            for (uint32_t o : {u + 1, u ^ (1u << 20), u ^ (1u << 30), u ^ 0x80000000u}) {
                const int other = static_cast<int>(o);
                // A changed id may happen to belong to another parameter, say when two names hash
                // to neighbouring numbers. The copy, which searches without the table, decides
                // which ids are really free.
                if (unindexed.findParameter(other) < 0) {
                    EXPECT_EQ(c->findParameter(other), -1) << count;
                }
            }
        }
        EXPECT_EQ(unindexed.findParameter(Animator::StringToHash("extra")), count);
        // As an id, -1 is also the value that means not found, so the two must not be confused.
        for (int id : {0, -1, Animator::StringToHash("missing")}) EXPECT_EQ(c->findParameter(id), -1);
    }
}

// Each setter changes only its own kind (a bool's setter also sets a trigger), and a wrong
// kind or a missing name is warned about once however often it is set.
TEST(AnimatorController, SettersChangeTheirOwnKindAndWarnOnceAboutTheRest) {
    enum Setter { Float, Int, Bool, Trigger, Reset };
    struct Case {
        const char* param;
        Setter setter;
        bool changes;
    } cases[] = {
        {"F", Float, true},  {"F", Int, false},     {"F", Bool, false},   {"F", Trigger, false}, {"I", Int, true},
        {"I", Float, false}, {"I", Bool, false},    {"I", Reset, false},  {"B", Bool, true},     {"B", Float, false},
        {"B", Int, false},   {"B", Trigger, false}, {"T", Trigger, true}, {"T", Bool, true},     {"T", Int, false},
        {"T", Float, false}, {"Nope", Bool, false}, {"Nope", Int, false},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        auto controller = parse(R"({"parameters":[{"name":"F","type":"float"},{"name":"I","type":"int"},
            {"name":"B","type":"bool"},{"name":"T","type":"trigger"}],
            "layers":[{"name":"Base","states":[{"name":"Idle"}]}]})");
        Animator* a = actor(f, controller);
        // Read with the getter of the parameter's own kind, which warns about nothing.
        const std::string name = c.param;
        // A missing name gives a constant 0, since asking the animator for it could add a warning
        // to the ones counted. A bool or a trigger reads as 0 or 1.
        auto value = [&]() -> float {
            if (name == "F") return a->GetFloat("F");
            if (name == "I") return static_cast<float>(a->GetInteger("I"));
            return name == "Nope" ? 0.0f : a->GetBool(name);
        };
        const float before = value();
        const size_t warningsBefore = f.logs(LogLevel::Warning).size();
        // Three calls, because the warning must come once and not per call. The values 2.5, 7 and
        // true differ from the starting 0 and false, so a call that gets through is visible.
        for (int k = 0; k < 3; ++k) switch (c.setter) {
            case Float: a->SetFloat(c.param, 2.5f); break;
            case Int: a->SetInteger(c.param, 7); break;
            case Bool: a->SetBool(c.param, true); break;
            case Trigger: a->SetTrigger(c.param); break;
            case Reset: a->ResetTrigger(c.param); break;
            }
        EXPECT_EQ(f.logs(LogLevel::Warning).size() - warningsBefore, c.changes ? 0u : 1u) << name << " " << c.setter;
        EXPECT_EQ(value() != before, c.changes) << name << " " << c.setter;
    }
}

TEST(AnimatorController, StatesBlendOverTheTransitionDuration) {
    // From idle to crouch the thighs turn about 70 degrees: at once without a duration, and
    // a little each frame with one.
    auto largestStep = [](float duration) {
        SceneFixture f;
        auto controller = parse(R"({"parameters":[{"name":"Down","type":"bool"}],
            "layers":[{"name":"Base","states":[{"name":"Idle","clip":"idle"},{"name":"Crouch","clip":"crouch"}],
            "transitions":[{"from":"Idle","to":"Crouch","conditions":["Down"],"duration":)" +
                                std::to_string(duration) + "}]}]}");
        Animator* a = actor(f, controller);
        Transform* thigh = a->GetBoneTransform(HumanBodyBones::LeftUpperLeg);
        f.frames(5);
        a->SetBool("Down", true);
        float largest = 0;
        bool blended = false;
        // 60 frames are one second, longer than the 0.5 s blend, so Crouch is reached in both
        // runs.
        for (int i = 0; i < 60; ++i) {
            Quaternion before = thigh->localRotation();
            f.frames(1);
            blended = blended || a->IsInTransition(0);
            largest = std::max(largest, Quaternion::Angle(before, thigh->localRotation()));
        }
        EXPECT_EQ(blended, duration > 0);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Crouch"));
        return largest;
    };
    EXPECT_GT(largestStep(0), 50.0f);
    // 0.5 s is 30 frames, so 70 degrees make about 2.3 a frame on average; the limit of 5 leaves
    // room for the clips' own movement. Without a duration the turn comes in a single step.
    EXPECT_LT(largestStep(0.5f), 5.0f);
}

TEST(AnimatorController, LayerWeightsAndIndices) {
    SceneFixture f;
    auto controller = parse(R"({"layers":[{"name":"Base","states":[{"name":"Idle"}]},
        {"name":"Arms","weight":0.25,"mask":"BothArms","states":[{"name":"Empty"}]}]})");
    Animator* a = actor(f, controller);
    EXPECT_EQ(a->GetLayerIndex("Base"), 0);
    EXPECT_EQ(a->GetLayerIndex("Arms"), 1);
    EXPECT_EQ(a->GetLayerIndex("Legs"), -1);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.25f);
    a->SetLayerWeight(1, 1);
    a->SetLayerWeight(0, 0);  // the base layer always plays fully
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);
    a->SetLayerWeight(7, 1);
    a->SetLayerWeight(7, 1);
    EXPECT_EQ(f.logs(LogLevel::Warning).size(), 1u);  // warned once, not every frame
}

// Bones take their pose when something looks at them: a rig read every frame and one read once
// hold the same pose, a game write after the pose wins, and a disabled animator leaves its last pose.
TEST(AnimatorPose, BonesHoldThePoseWheneverTheyAreReadAndGameWritesComeAfterIt) {
    SceneFixture f;
    auto walking = parse(R"({"layers":[{"name":"Base","states":[{"name":"Walk","clip":"walk"}]}]})");
    Animator* watched = actor(f, walking, "Watched");
    Animator* unwatched = actor(f, walking, "Unwatched");
    auto bone = [](Animator* a, HumanBodyBones b) { return a->GetBoneTransform(b); };
    for (int frame = 0; frame < 20; ++frame) {
        f.frames(1);
        // The value is thrown away: the read itself is what makes this animator's bones take their
        // pose each frame, while the other one's are left unread for all 20.
        bone(watched, HumanBodyBones::LeftUpperLeg)->localRotation();
    }
    for (HumanBodyBones b : {HumanBodyBones::LeftUpperLeg, HumanBodyBones::RightLowerArm, HumanBodyBones::Hips}) {
        // Compared exactly, without a tolerance: leaving out the reads may not cost even a
        // rounding difference, so a pose must not depend on how often it was read.
        EXPECT_EQ(bone(unwatched, b)->localRotation(), bone(watched, b)->localRotation()) << humanBoneName(b);
        EXPECT_EQ(bone(unwatched, b)->position(), bone(watched, b)->position()) << humanBoneName(b);
    }
    // Two rigs that had not been posed at all would also be equal; this shows that the walk has
    // reached the bones.
    EXPECT_NE(bone(unwatched, HumanBodyBones::LeftUpperLeg)->localRotation(),
              bone(unwatched, HumanBodyBones::RightUpperLeg)->localRotation())
        << "the legs swing apart";

    // A new frame leaves this rig with a pose not yet read when the game writes to the spine. That
    // pose must not be laid over the write when the bone is read afterwards.
    f.frames(1);
    const Quaternion lean = Quaternion::Euler(0, 0, 30);
    bone(unwatched, HumanBodyBones::Spine)->setLocalRotation(lean);
    EXPECT_EQ(bone(unwatched, HumanBodyBones::Spine)->localRotation(), lean);

    f.frames(1);
    // Of this frame and the next, only this one is read. The later pose is still waiting when the
    // animators are disabled, and the checks want that one, not the one last read.
    const Quaternion posed = bone(watched, HumanBodyBones::LeftUpperLeg)->localRotation();
    f.frames(1);
    unwatched->setEnabled(false);
    watched->setEnabled(false);
    f.frames(3);
    EXPECT_NE(bone(watched, HumanBodyBones::LeftUpperLeg)->localRotation(), posed) << "the last frame was posed";
    EXPECT_EQ(bone(unwatched, HumanBodyBones::LeftUpperLeg)->localRotation(),
              bone(watched, HumanBodyBones::LeftUpperLeg)->localRotation());
}

// A bone read after a layer's weight changed still shows the pose of the last evaluation, as one
// read before the change does; the new weight shows from the next evaluation on.
TEST(AnimatorPose, AWeightSetBetweenEvaluationsWaitsForTheNextOne) {
    SceneFixture f;
    auto layered = parse(R"({"layers":[{"name":"Base","states":[{"name":"Walk","clip":"walk"}]},
        {"name":"Arms","weight":0,"mask":"BothArms","states":[{"name":"Attack","clip":"attack"}]}]})");
    Animator* early = actor(f, layered, "Early");
    Animator* late = actor(f, layered, "Late");
    auto arm = [](Animator* a) { return a->GetBoneTransform(HumanBodyBones::RightUpperArm)->localRotation(); };
    f.frames(3);
    // Reading only `early` settles its bones before the weight changes, while `late` still has its
    // pose to take. The first read of `late`, after the change, has to give the same old pose.
    const Quaternion before = arm(early);
    for (Animator* a : {early, late}) a->SetLayerWeight(1, 1);
    EXPECT_EQ(arm(late), before);
    f.frames(1);
    EXPECT_EQ(arm(late), arm(early));
    EXPECT_GT(Quaternion::Angle(arm(late), before), 1.0f) << "the arms now attack";
}

// A collider on a bone follows the pose though nothing else reads the bone: the frame's physics
// sync sees the posed bone as moved.
TEST(AnimatorPose, AColliderOnABoneFollowsThePoseNobodyElseReads) {
    SceneFixture f;
    Animator* a = actor(f, parse(R"({"layers":[{"name":"Base","states":[{"name":"Walk","clip":"walk"}]}]})"));
    Transform* thigh = a->GetBoneTransform(HumanBodyBones::LeftUpperLeg);
    f.frames(5);  // the animator has run while nothing watched its bones
    // The pad hangs on the thigh and has no motion of its own, so its collider moves only if the
    // bone does.
    GameObject* pad = f.world().CreateGameObject("Pad", thigh);
    pad->transform().setLocalPosition(Vector3(0, -0.2f, 0));
    pad->AddComponent<SphereCollider>()->radius = 0.05f;
    for (int frame = 0; frame < 40; ++frame) {
        f.frames(1);
        // Looks only at frames 9, 19, 29 and 39. Reading the pad's position also reads the thigh
        // above it, so the nine frames in between must be followed without that help.
        if (frame % 10 != 9) continue;
        // The query reaches 1 mm around the pad's present centre and the collider's radius is 5
        // cm, so a collider that lags by more than about 5 cm is not found.
        std::vector<Collider*> found = Physics::OverlapSphere(pad->transform().position(), 0.001f);
        EXPECT_EQ(found.size(), 1u) << "frame " << frame;
    }
}

}  // namespace
}  // namespace horde::test
