// What input scripts reach through `horde sim`: operations with object and several arguments,
// events that change the world from outside (move, activate, enable, animator), pointer motion
// that turns the camera, and taps on buttons that cannot be tapped.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/json_file.h"
#include "support/sim_run.h"

using namespace horde;

namespace {

const std::string kData = std::string(HORDE_SOURCE_DIR) + "/tests/engine/data/sim";
const std::string kClock = kData + "/clock.json";
const std::string kWaveScene = "2";  // the wave mode; its first wave is out at 21 s

using Reach = test::SimTest;
using test::SimRun;

/// The dumped object at `path` in a dump record, or null.
const Value* dumpedObject(const Value& dump, const std::string& path) {
    // Paths may repeat, and the first match in dump order wins. The result points into `dump`, so
    // the record must stay alive as long as the pointer is used.
    for (const Value& o : dump.find("objects")->asArray())
        if (o.find("path")->asString() == path) return &o;
    return nullptr;
}

/// The dumped component of `type` of the object at `path`, or null.
const Value* dumpedComponent(const Value& dump, const std::string& path, const std::string& type) {
    const Value* o = dumpedObject(dump, path);
    if (!o) return nullptr;
    // An object may carry several components of one type, as the clock does with TimedEvent. This
    // returns the first of them, so later ones must be reached by index.
    for (const Value& c : o->find("components")->asArray())
        if (c.find("type")->asString() == type) return &c;
    return nullptr;
}

// Collects the texts in trace order, so the last entry is what the object showed at the end of the
// run.
std::vector<std::string> textsOf(const SimRun& r, const std::string& object) {
    std::vector<std::string> texts;
    for (const Value& t : r.records("text"))
        if (t.find("object")->asString() == object) texts.push_back(t.find("text")->asString());
    return texts;
}

}  // namespace

TEST_F(Reach, CallsTakeObjectsByPathOrIdAndSeveralArguments) {
    // A run without input comes first, only to learn the ids of the first wave. The same scene and
    // seed give the same ids again, so the script for the second run can quote them.
    SimRun first = sim({"--scene", kWaveScene, "--seconds", "21.1", "--trace", "-"});
    ASSERT_EQ(first.code, 0) << first.err;
    auto spawns = first.records("spawn");
    ASSERT_EQ(spawns.size(), 5u);
    // JSON numbers are doubles, and std::to_string would print a double with six decimals. The
    // cast gives a plain "#" and whole number.
    std::string secondZombie = "#" + std::to_string(static_cast<int>(spawns[1].find("id")->asNumber()));

    // The first two kills name their zombie by path and by id. The kill of /Nope and the DoDamage
    // call with one argument must fail with a logged error and leave the rest of the script
    // running. A single argument goes in "value", several go in "args".
    std::string input = file("calls.json", R"([
      {"t":21.1, "call":"/GameManager", "component":"ZombieWaveManager", "method":"ZombieKilled", "value":"/ZombieWalker"},
      {"t":21.2, "call":"/GameManager", "component":"ZombieWaveManager", "method":"ZombieKilled", "value":")" +
                                               secondZombie + R"("},
      {"t":21.2, "call":"/GameManager", "component":"ZombieWaveManager", "method":"ZombieKilled", "value":"/Nope"},
      {"t":21.2, "call":"/Player", "component":"QorHealth", "method":"DoDamage", "args":[25, [0, 1, 0]]},
      {"t":21.2, "call":"/Player", "component":"QorHealth", "method":"DoDamage", "value":3},
      {"t":21.3, "call":"/GameManager", "component":"QorSlowmotion", "method":"DoSlowMotion", "args":[0.25, 1]}])");
    // The dump at 21.2 s falls after the kills and the damage but before the slow motion, which
    // the script starts at 21.3 s in the last frame.
    SimRun r = sim({"--scene", kWaveScene, "--seconds", "21.3", "--input", input, "--dump-at", "21.2", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto killed = textsOf(r, "/Canvas/ZombiesKilledText");
    // Guards the `end() - 2` below, and asks for at least one text from before the two kills.
    ASSERT_GE(killed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(killed.end() - 2, killed.end()),
              (std::vector<std::string>{"Zombies Killed: 1/5", "Zombies Killed: 2/5"}));
    auto dump = r.records("dump");
    ASSERT_EQ(dump.size(), 1u);
    // The wave manager's run-time state: the live list without the two killed, the pause handler.
    const Value* manager = dumpedComponent(dump[0], "/GameManager", "ZombieWaveManager");
    ASSERT_NE(manager, nullptr);
    std::vector<std::string> live;
    for (const Value& z : manager->find("zombies")->asArray()) live.push_back(z.asString());
    std::vector<std::string> expected;
    // Starts at 2 because the zombies at 0 and 1 were killed: five spawned leaves three. The ids
    // come from the first run, so this also depends on both runs numbering objects alike.
    for (size_t i = 2; i < spawns.size(); ++i)
        expected.push_back("#" + std::to_string(static_cast<int>(spawns[i].find("id")->asNumber())));
    EXPECT_EQ(live, expected);
    EXPECT_EQ(manager->find("_gamePauseHandler")->asString(), "/PauseHandler");
    EXPECT_FALSE(dump[0].find("debugLines")->asArray().empty());  // the zombies' sight lines
    const Value* health = dumpedComponent(dump[0], "/Player", "QorHealth");
    ASSERT_NE(health, nullptr);
    // Only the call with 25 took effect. Had the refused call with 3 also gone through, the health
    // would be 28 below its maximum.
    EXPECT_EQ(health->find("Health")->asNumber(), health->find("MaxHealth")->asNumber() - 25);
    auto scale = r.records("timescale");
    ASSERT_FALSE(scale.empty());
    EXPECT_EQ(scale[0].find("value")->asNumber(), 0.25);
    std::vector<std::string> errors;
    for (const Value& l : r.records("log"))
        if (l.find("level")->asString() == "error") errors.push_back(l.find("text")->asString());
    // The whole list is compared, so an unexpected error from any other event fails the test too.
    // The order is that of the script.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "input: /GameManager ZombieWaveManager.ZombieKilled: no object at /Nope",
                          "input: /Player QorHealth.DoDamage: takes 2 arguments (float, vector), got 1",
                      }));
}

TEST_F(Reach, EventsMoveActivateAndEnableFromOutside) {
    // Events with the same time apply in script order, and all those at 0.5 s are done before that
    // frame's dump. The bell is moved first and deactivated after, and the dump must show both.
    std::string input = file("world.json", R"([
      {"t":0.5, "move":"/Bell", "position":[5, 0, -2], "rotation":[0, 90, 0]},
      {"t":0.5, "move":"/Clock", "position":[1, 1, 1]},
      {"t":0.5, "activate":"/Bell", "active":false},
      {"t":0.5, "enable":"/Clock", "component":"TimedEvent", "enabled":false},
      {"t":1.5, "enable":"/Clock", "component":"TimedEvent", "enabled":true},
      {"t":1.5, "enable":"/Clock", "component":"Animator", "enabled":true}])");
    SimRun r = sim({"--scene", kClock, "--seconds", "2.5", "--input", input, "--dump-at", "0.5", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto dump = r.records("dump");
    ASSERT_EQ(dump.size(), 1u);
    const Value* bell = dumpedObject(dump[0], "/Bell");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->find("position")->toJson(), "[5,0,-2]");
    EXPECT_EQ(bell->find("rotation")->toJson(), "[0,90,0]");
    EXPECT_FALSE(bell->find("active")->asBool());
    const Value* clock = dumpedObject(dump[0], "/Clock");
    EXPECT_EQ(clock->find("position")->toJson(), "[1,1,1]");
    EXPECT_EQ(clock->find("rotation")->toJson(), "[0,90,0]");  // a move without a rotation keeps it
    EXPECT_FALSE(dumpedComponent(dump[0], "/Clock", "TimedEvent")->find("enabled")->asBool());
    auto active = r.records("active");
    // Only the bell's deactivation leaves an "active" record. Switching a component off and on is
    // not an object becoming active or inactive, so the clock adds none.
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].find("object")->asString(), "/Bell");
    // Its routine runs on while it is disabled (the tick at 1 s); enabled again at 1.5 s, it
    // starts over, and its next tick comes a second later.
    std::vector<double> ticks;
    for (const Value& l : r.records("log"))
        if (l.find("text")->asString() == "tick") ticks.push_back(l.find("real")->asNumber());
    EXPECT_EQ(ticks, (std::vector<double>{1, 2.5}));
    auto logs = r.logTexts();
    // The script's last event asks for a component the clock does not have. That is a logged miss,
    // and the run still ends with status 0.
    EXPECT_NE(std::find(logs.begin(), logs.end(), "input: /Clock has no Animator"), logs.end());
}

TEST_F(Reach, AnimatorEventsSetParametersAndLayerWeights) {
    // One event for each kind of animator setter. The last one goes to an object without an
    // Animator, so it can only produce a log line.
    std::string input = file("animator.json", R"([
      {"t":1, "animator":"/Player", "bool":"Prone", "value":true},
      {"t":1, "animator":"/Player", "float":"LandingIntensity", "value":0.5},
      {"t":1, "animator":"/Player", "layer":3, "weight":0.25},
      {"t":1, "animator":"/Player", "trigger":"Jump"}, {"t":1, "animator":"/Sun", "int":"Jump", "value":1}])");
    SimRun r = sim({"--scene", kWaveScene, "--seconds", "1", "--input", input, "--dump-at", "1", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto dump = r.records("dump");
    ASSERT_EQ(dump.size(), 1u);
    const Value* animator = dumpedComponent(dump[0], "/Player", "Animator");
    ASSERT_NE(animator, nullptr);
    const Value* parameters = animator->find("parameters");
    EXPECT_TRUE(parameters->find("Prone")->asBool());
    EXPECT_EQ(parameters->find("LandingIntensity")->asNumber(), 0.5);
    // The event's "layer" is the index into the dumped layer array, counted from zero.
    EXPECT_EQ(animator->find("layers")->asArray()[3].find("weight")->asNumber(), 0.25);
    // The run ends in the frame of these events, so the miss on /Sun, last in the script, must
    // also be the last line logged.
    EXPECT_EQ(r.logTexts().back(), "input: /Sun has no Animator.SetInteger");
}

TEST_F(Reach, MalformedWorldEventsExitTwoNamingThePlace) {
    // Each event has one defect: a missing position, a position of two numbers, no "active", no
    // component, no setter, a number for a bool, a layer weight of 2, empty "args", and "value"
    // together with "args".
    for (const char* event :
         {R"({"t":0, "move":"/A"})", R"({"t":0, "move":"/A", "position":[1, 2]})", R"({"t":0, "activate":"/A"})",
          R"({"t":0, "enable":"/A", "enabled":true})", R"({"t":0, "animator":"/A"})",
          R"({"t":0, "animator":"/A", "bool":"B", "value":2})", R"({"t":0, "animator":"/A", "layer":1, "weight":2})",
          R"({"t":0, "call":"/A", "component":"C", "method":"M", "args":[]})",
          R"({"t":0, "call":"/A", "component":"C", "method":"M", "value":1, "args":[1]})"}) {
        // The event is the only element of its array, so the place in the message is /0 in each
        // case.
        std::string input = file("bad.json", std::string("[") + event + "]");
        SimRun r = sim({"--scene", kClock, "--frames", "1", "--input", input});
        // A malformed event stops the run with status 2. An event that is well formed but finds no
        // target is only logged, and the run then ends with 0.
        EXPECT_EQ(r.code, 2) << event;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(r.err.rfind("horde sim: " + input + ": /0", 0), 0u) << r.err;
    }
}

TEST_F(Reach, PointerMotionTurnsTheCameraAsTheMouseXAxisDoes) {
    // 40 pixels right is 4 units of "Mouse X" for one frame, as in the window.
    std::string byPointer = file("pointer.json", R"([{"t":1, "mouse":[680, 360]}])");
    // The axis has to be cleared by hand, while pointer motion fades by itself. At 60 frames a
    // second, 1 s is frame 60 and the first frame at or after 1.01 s is frame 61, so the value 4
    // lasts exactly one frame.
    std::string byAxis =
        file("axis.json", R"([{"t":1, "axis":"Mouse X", "value":4}, {"t":1.01, "axis":"Mouse X", "value":0}])");
    auto cameraAt = [&](const std::string& input) {
        SimRun r = sim({"--scene", kWaveScene, "--seconds", "2", "--input", input, "--dump-at", "0,2", "--trace", "-"});
        // The ASSERT macros return without a value, which a lambda with a result does not allow,
        // so the checks in here are EXPECT.
        EXPECT_EQ(r.code, 0) << r.err;
        auto dumps = r.records("dump");
        EXPECT_EQ(dumps.size(), 2u);
        return std::pair{dumpedObject(dumps[0], "/CameraRig")->find("rotation")->toJson(),
                         dumpedObject(dumps[1], "/CameraRig")->find("rotation")->toJson()};
    };
    auto [before, afterPointer] = cameraAt(byPointer);
    // The turn lasted its frame: the axis is gone again.
    EXPECT_EQ(sim({"--scene", kWaveScene, "--seconds", "2", "--input", byPointer, "--dump-at", "2", "--trace", "-"})
                  .records("dump")[0]
                  .find("input")
                  ->toJson(),
              R"({"held":[],"axes":{},"mouse":[680,360]})");
    auto [same, afterAxis] = cameraAt(byAxis);
    // Without this check the comparison below would also pass if neither input had turned the
    // camera at all.
    EXPECT_NE(before, afterPointer);
    // Both rotations are compared as JSON text, so they must agree in each printed digit.
    EXPECT_EQ(afterPointer, afterAxis);
}

TEST_F(Reach, ATapOnAButtonOfAHiddenPanelSaysItIsInactive) {
    // The button exists but its panel is hidden. The message must say so, in contrast to the "is
    // not a button" that a tap on a plain object gives.
    std::string input = file("tap.json", R"([{"t":1, "click":"/Canvas/PausePanel/ResumeButton"}])");
    SimRun r = sim({"--scene", kWaveScene, "--seconds", "1", "--input", input, "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.logTexts().back(), "input: /Canvas/PausePanel/ResumeButton is inactive");
}

TEST_F(Reach, ScenesAndScriptsTellTheAdsStandInHowInterstitialsGo) {
    // The scene's settings close an interstitial after half a second; the script then makes
    // them unavailable, then failing.
    std::string input = file("ads.json", R"([
      {"t":0.1, "call":"/Menu", "component":"MainMenuScript", "method":"StartGame"},
      {"t":1, "set":"/Ads", "component":"InterstitialSettings", "field":"Outcome", "value":"Unavailable"},
      {"t":1, "call":"/Menu", "component":"MainMenuScript", "method":"StartGame"},
      {"t":1.5, "set":"/Ads", "component":"InterstitialSettings", "field":"Outcome", "value":"Fails"},
      {"t":1.5, "call":"/Menu", "component":"MainMenuScript", "method":"StartGame"}])");
    SimRun r = sim({"--scene", kData + "/menu_ads.json", "--seconds", "2", "--input", input, "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> ads;
    for (const Value& a : r.records("ads")) {
        // std::to_string gives six decimals, so 0.1 becomes "0.100000" and its first four
        // characters "0.10". This fits times below ten seconds.
        std::string line = std::to_string(a.find("real")->asNumber()).substr(0, 4) + " " + a.find("call")->asString();
        // A closing record has no result, so its line ends after the name of the call.
        if (const Value* result = a.find("result"))
            line += " " + result->asString() + (a.find("callback")->asBool() ? " with callback" : " without callback");
        ads.push_back(line);
    }
    // The interstitial shown at 0.1 s closes half a second later, at 0.6 s. The unavailable and
    // the failed one were never shown, so no closing follows them.
    EXPECT_EQ(ads, (std::vector<std::string>{"0.10 ShowInterstitial shown without callback", "0.60 InterstitialClosed",
                                             "1.00 ShowInterstitial unavailable without callback",
                                             "1.50 ShowInterstitial failed without callback"}));
}

TEST_F(Reach, DumpsShowRunTimeStateThatScenesAndScriptsCannotSet) {
    // A shot at the range: the target's health keeps the damage record as it came.
    std::string fire =
        file("fire.json", R"([{"t":1, "button":"Fire1", "down":true}, {"t":1.05, "button":"Fire1", "down":false},
      {"t":1.1, "set":"/Targets/Target B", "component":"RangeTarget", "field":"lastDamageInfo", "value":null},
      {"t":1.1, "call":"/Targets/Target C", "component":"RangeTarget", "method":"TakeDamage",
       "args":[[0, 1, 0], [0, 0, 1], 12, "/Targets/Target C", "/Player"]}])");
    SimRun range = sim({"--scene", std::string(HORDE_SOURCE_DIR) + "/assets/scenes/shooting_range.json", "--seconds",
                        "1.2", "--input", fire, "--dump-at", "1.2", "--trace", "-"});
    ASSERT_EQ(range.code, 0) << range.err;
    auto dump = range.records("dump");
    ASSERT_EQ(dump.size(), 1u);
    const Value* target = dumpedComponent(dump[0], "/Targets/Target B", "RangeTarget");
    ASSERT_NE(target, nullptr);
    // The dump at 1.2 s comes after the attempt at 1.1 s to set the record to null, so finding the
    // shot's data here also proves that the refused event changed nothing.
    EXPECT_EQ(
        target->find("lastDamageInfo")->toJson(),
        R"({"location":[0,1.6,23.85],"direction":[0,0,1],"damage":10,"bodyPart":"/Targets/Target B","origin":null})");
    EXPECT_TRUE(dumpedComponent(dump[0], "/Targets/Target A", "RangeTarget")->find("lastDamageInfo")->isNull());
    // Damage dealt directly, as the soldiers' attack does, with a collider and an origin by path.
    EXPECT_EQ(dumpedComponent(dump[0], "/Targets/Target C", "RangeTarget")->find("health")->asNumber(), 30 - 12);
    // The player's health label of the frame's immediate-mode pass.
    EXPECT_EQ(dump[0].find("guiLabels")->toJson(),
              R"([{"text":"100","rect":[0,660,30,30],"fontSize":50,"color":[1,1,1,1]}])");
    // The field exists, so the message must explain why it cannot be set and not claim that it is
    // unknown.
    EXPECT_EQ(range.logTexts().back(),
              "input: set /Targets/Target B RangeTarget.lastDamageInfo: `lastDamageInfo` is run-time state; it cannot "
              "be set");

    // The menu's pointer image and its hot spot.
    SimRun menu = sim({"--scene", "1", "--frames", "0", "--dump-at", "0", "--trace", "-"});
    ASSERT_EQ(menu.code, 0) << menu.err;
    // The hot spot is the middle of the image: half of 32 in both directions.
    EXPECT_EQ(
        menu.records("dump")[0].find("pointer")->toJson(),
        R"({"image":{"name":"crosshair","width":32,"height":32},"hotspot":[16,16],"mode":"Auto","locked":false})");

    // A document cannot set run-time state either.
    std::string scene = file("scene.json", R"({"objects": [{"name": "Waves", "components": [
      {"type": "ZombieWaveManager", "zombies": []}]}]})");
    // The same refusal has a different outcome here: in a scene document it stops the run with
    // status 2, in an input script it is a logged error.
    SimRun bad = sim({"--scene", scene, "--frames", "1"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "horde sim: " + scene +
                           ": /objects/0/components/0/zombies: `zombies` is run-time state; it cannot be set\n");
}

TEST_F(Reach, TypesMarkRunTimeFieldsAndListInspectorAttributes) {
    SimRun r = horde("types", {"--json", "ZombieWaveManager", "Weapon"});
    ASSERT_EQ(r.code, 0) << r.err;
    Value types;
    std::string error;
    ASSERT_TRUE(parseJson(r.out, types, error)) << error;
    // `type` is the position in the list of names asked for, so 0 is ZombieWaveManager and 1 is
    // Weapon. The result points into `types` and is null for an unknown field.
    auto field = [&](size_t type, const std::string& name) -> const Value* {
        for (const Value& f : types[type].find("fields")->asArray())
            if (f.find("name")->asString() == name) return &f;
        return nullptr;
    };
    ASSERT_NE(field(0, "zombies"), nullptr);
    EXPECT_TRUE(field(0, "zombies")->find("runTime")->asBool());
    EXPECT_TRUE(field(0, "_gamePauseHandler")->find("runTime")->asBool());
    // An ordinary field has no "runTime" key at all, so a reader must treat its absence as false.
    EXPECT_EQ(field(0, "currentWave")->find("runTime"), nullptr);
    EXPECT_EQ(field(1, "BulletsAmounts")->find("attributes")->toJson(),
              R"([{"type":"QorButton","methodName":"Reload","labelText":"Reload","classType":"Weapon"}])");
    SimRun text = horde("types", {"ZombieWaveManager"});
    EXPECT_NE(text.out.find("(run-time)"), std::string::npos);
}
