// State-graph documents: a good one links its states and steps; a bad one is refused with the
// file, a JSON pointer to the place and what is wrong, and fails the scene that names it.
#include <gtest/gtest.h>

#include "game/soldier_ai/CoverSteps.h"
#include "game/soldier_ai/EngagementSteps.h"
#include "soldier_ai/soldier_scene.h"
#include "support/sim_run.h"

namespace horde::test {
namespace {

// The graph is reached through a loaded soldier's own controller, so the links checked are the
// ones in its own graph. States and decisions are compared by address, so a link to another object
// with the same name would fail too.
TEST(StateGraphDocument, TheGamesGraphLinksEveryStateAndStep) {
    SceneFixture f;
    ASSERT_TRUE(loadSoldierScene(f, {{"S", {4, 0, -3}, 0, "ai/soldier.json"}})) << f.lastError();
    const StateGraph& g = *controllerAt(f, "/S").graph.graph;
    EXPECT_EQ(g.initialState->name, "Patrol");
    // The cast gives null both when no decision has the name and when it has another type, so the
    // one assertion below covers both.
    auto* advance = dynamic_cast<AdvanceCoverDecision*>(g.findDecision("advanceCover"));
    ASSERT_NE(advance, nullptr);
    EXPECT_EQ(advance->targetNear.get(), g.findDecision("near"));
    const State* engage = g.findState("Engage");
    ASSERT_NE(engage, nullptr);
    // The order of transitions counts here: back() is the last one listed. Its true side must
    // point at the graph's own remainState member, not at a state looked up by name.
    EXPECT_EQ(engage->transitions.back().trueState, &g.remainState);
    EXPECT_EQ(engage->transitions.back().falseState, g.findState("Search"));
    // Every step of the game's own is used somewhere.
    for (const char* type : {"FindCoverAction", "TakeCoverDecision", "ReturnToCoverAction", "AdvanceCoverDecision",
                             "GoToShotSpotAction", "ReachedPointDecision", "EngageDecision", "FeelAlertDecision",
                             "FocusMoveAction", "SpotFocusAction", "ExitFocusAction", "EndBurstDecision",
                             "ReloadAction", "TargetDeadDecision", "WaitedDecision", "DebugAimAction"}) {
        // The list mixes actions and decisions, so each name is looked for among both. Only steps
        // listed on a state count: one that is declared but reached just through another
        // decision's field would be reported as unused.
        bool used = false;
        for (auto& s : g.states) {
            for (Action* a : s->actions) used |= a->typeInfo().name == type;
            for (auto& t : s->transitions) used |= t.decision->typeInfo().name == type;
        }
        EXPECT_TRUE(used) << type;
    }
}

// Each document breaks one thing and is otherwise small, mostly with a bare state `A`, so that the
// error found is the one meant. A refused document gives a null graph and fills `error`.
TEST(StateGraphDocument, BadDocumentsNameTheFileThePlaceAndTheProblem) {
    struct Case {
        const char* doc;
        // This is only the start of the message. A case may stop at the pointer, as
        // "/classStats/changeCoverChance" does, and leave the wording free; the empty one asks for
        // no more than the file name.
        const char* message;  // after "g.json: "
    };
    const Case cases[] = {
        {R"({"states": {"A": {}}, "stats": {}})", "/stats: unknown member `stats`; did you mean `states`?"},
        {R"({"states": {}})", "/states: expected an object of at least one state"},
        {R"({"decisions": {"d": {"type": "WaitedDecison"}}, "states": {"A": {}}})",
         "/decisions/d/type: unknown decision type `WaitedDecison`; did you mean `WaitedDecision`?"},
        {R"({"actions": {"a": {"type": "WaitedDecision"}}, "states": {"A": {}}})",
         "/actions/a/type: `WaitedDecision` is not an action"},
        {R"({"decisions": {"d": {"type": "WaitedDecision", "maxTimeToWiat": 2}}, "states": {"A": {}}})",
         "/decisions/d/maxTimeToWiat: unknown field `maxTimeToWiat` on WaitedDecision; did you mean `maxTimeToWait`?"},
        {R"({"decisions": {"d": {"type": "WaitedDecision", "maxTimeToWait": "long"}}, "states": {"A": {}}})",
         "/decisions/d/maxTimeToWait"},
        {R"({"decisions": {"n": {"type": "LookDecision"}, "e": {"type": "EngageDecision", "targetNear": "n"}}, "states": {"A": {}}})",
         "/decisions/e/targetNear: expected a FocusDecision, `n` is a LookDecision"},
        {R"({"decisions": {"e": {"type": "AdvanceCoverDecision", "targetNear": "near"}}, "states": {"A": {}}})",
         "/decisions/e/targetNear: no decision named `near`"},
        {R"({"states": {"A": {"actions": ["patrol"]}}})", "/states/A/actions/0: no action named `patrol`"},
        {R"({"decisions": {"d": {"type": "PeekDecision"}}, "states": {"A": {"transitions": [{"decision": "d", "trueState": "Bb"}]}, "B": {}}})",
         "/states/A/transitions/0/trueState: no state named `Bb`"},
        {R"({"initialState": "Remain", "states": {"A": {}}})", "/initialState: the initial state cannot be \"Remain\""},
        {R"({"states": {"A": {}}, "classStats": {"changeCoverChance": 1.5}})", "/classStats/changeCoverChance"},
        {R"({"states": [})", ""},
    };
    for (const Case& k : cases) {
        std::string error;
        EXPECT_EQ(ParseStateGraph(k.doc, "g.json", error), nullptr) << k.doc;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: 0 when the message begins as expected, npos otherwise.
        EXPECT_EQ(error.rfind(std::string("g.json: ") + k.message, 0), 0u) << k.doc << "\n  got: " << error;
    }
}

TEST(StateGraphDocument, ASceneWithABadGraphExitsTwoWithOneLineNamingTheGraphFile) {
    SceneFixture f;
    // This is well-formed JSON whose action list names an action that the document never defines,
    // so it fails on the name and not on the syntax.
    f.writeFile("ai/bad.json", R"({"states": {"A": {"actions": ["nope"]}}})");
    // Both files land in the fixture's one folder, so the relative graph path resolves beside the
    // scene.
    std::string scene = f.writeFile("scene.json", R"({"objects": [{"name": "S", "components": [
        {"type": "StateController", "graph": "ai/bad.json"}]}]})");
    auto dir = std::filesystem::path(scene).parent_path();
    SimRun r = runSim({"--scene", scene, "--frames", "1"}, dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("bad.json: /states/A/actions/0: no action named `nope`"), std::string::npos) << r.err;
    // Exactly one newline means one complete line: a follow-on error after the first would fail
    // the test.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(SoldierSetUp, ASoldierMissingAPartLogsOneErrorNamingItAndSwitchesItselfOff) {
    // The other two pieces end in a comma and this one does not, so they can be put in front of it
    // in any combination and the list stays valid JSON.
    const std::string brain = R"({"type": "EnemyAnimation"}, {"type": "StateController", "graph": "ai/idle.json"})";
    const std::string agent = R"({"type": "NavMeshAgent"}, )";
    const std::string animator = R"({"type": "Animator", "controller": "animation/soldier.json"}, )";
    struct Case {
        std::string components;
        bool registry;
        const char* missing;
    };
    // Each case leaves out a single part. In the second the EnemyAnimation is still there and only
    // its Animator is gone, which is why the message names the pair.
    const Case cases[] = {
        {animator + brain, true, "is missing a NavMeshAgent;"},
        {agent + brain, true, "is missing an EnemyAnimation with an Animator;"},
        {agent + animator + brain, false, "is missing the CoverLookup on the object tagged \"GameController\";"},
    };
    for (const Case& k : cases) {
        SceneFixture f;
        // The soldier is written out by hand, so that the case alone decides its components. It
        // begins with a comma because the scene builder appends it after its last object, and it
        // can name ai/idle.json because the builder writes that file even when given no soldiers.
        std::string soldier = R"(, {"name": "S", "position": [4, 0, -3], "components": [)" + k.components + "]}";
        ASSERT_TRUE(loadSoldierScene(f, {}, {.coverRegistry = k.registry, .extraObjects = soldier})) << f.lastError();
        // A whole second of frames gives an error repeated on every frame time to show, so the
        // count of one below also proves that the soldier went quiet.
        f.simulate(1);
        std::vector<std::string> errors = f.logs(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << k.missing;
        EXPECT_NE(errors[0].find("Soldier /S " + std::string(k.missing)), std::string::npos) << errors[0];
        EXPECT_FALSE(controllerAt(f, "/S").aiActive);
        EXPECT_FALSE(controllerAt(f, "/S").enabled());
    }
}

}  // namespace
}  // namespace horde::test
