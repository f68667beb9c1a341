// `horde sim` through the built binary: options, exit codes, input scripts, trace records, the
// dump, determinism, and malformed documents and scripts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/engine/json_file.h"
#include "support/sim_run.h"

using namespace horde;
namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(HORDE_SOURCE_DIR) + "/tests/engine/data/sim";
const std::string kClock = kData + "/clock.json";
const std::string kField = kData + "/field.json";

using test::SimRun;

using Sim = test::SimTest;

/// Exactly one line on standard error that starts with "horde sim: ".
::testing::AssertionResult oneErrorLine(const SimRun& r) {
    // The exit code is checked first, so a run that wrongly succeeded is reported as such, with
    // whatever it printed.
    if (r.code != 2) return ::testing::AssertionFailure() << "exit " << r.code << ", stderr: " << r.err;
    // The first newline must also be the last character, which rules out both a second line and a
    // missing line end. An empty text already fails the prefix test, so the subtraction never
    // meets a size of zero.
    if (r.err.rfind("horde sim: ", 0) != 0 || r.err.find('\n') != r.err.size() - 1)
        return ::testing::AssertionFailure() << "not one line: " << r.err;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(Sim, HelpListsTheWholeInterface) {
    SimRun r = sim({"--help"});
    EXPECT_EQ(r.code, 0);
    // The words in quotation marks are keys of the input script. Searching with the marks keeps a
    // key from being found as an ordinary word in the text.
    for (const char* word :
         {"--scene",       "--seconds", "--frames",     "--fps",      "--seed",       "--input",  "--trace",
          "--dump-at",     "--screen",  "\"click\"",    "\"call\"",   "\"args\"",     "\"send\"", "\"set\"",
          "\"timescale\"", "\"move\"",  "\"activate\"", "\"enable\"", "\"animator\"", "dump",     "Exit status"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(Sim, BadArgumentsExitTwoWithOneLine) {
    // The rows cover unknown options, numbers that do not parse, are out of range or are too
    // large, an option without its value, --seconds together with --frames, and scenes, scripts or
    // trace files that cannot be opened.
    std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--fps", "0"},
        {"--fps", "fast"},
        {"--seconds", "-1"},
        {"--seconds", "1e300"},
        {"--frames", "1.5"},
        {"--seconds", "1", "--frames", "2"},
        {"--seed", "-4"},
        {"--seed", "1e30"},
        {"--screen", "big"},
        {"--screen", "0x10"},
        {"--dump-at", "1,x"},
        {"--trace"},
        {"--scene", "7", "--assets", kData},
        {"--scene", "Nowhere", "--assets", kData},
        {"--scene", kData + "/missing.json"},
        {"--scene", kClock, "--input", kData + "/missing.json"},
        {"--scene", kClock, "--trace", "/no/such/folder/trace.jsonl"},
    };
    for (auto& args : cases) {
        SimRun r = sim(args);
        // Some rows hold a single word, so the second one is printed only if it is there.
        EXPECT_TRUE(oneErrorLine(r)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        // Nothing may reach standard output on failure, or a program reading a trace from there
        // could take it for data.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(Sim, ScenesOpenByIndexNameOrPath) {
    // `args` is a copy for each turn, so the options added below do not pile up from one case to
    // the next.
    for (std::vector<std::string> args : {std::vector<std::string>{"--scene", "1", "--assets", kData},
                                          {"--scene", "Field", "--assets", kData},
                                          {"--scene", kField}}) {
        // The lambda is called on the spot and appends the common options at the end. args[1]
        // therefore still holds the scene and can be used in the checks.
        SimRun r = sim([&] {
            args.insert(args.end(), {"--frames", "1", "--trace", "-"});
            return args;
        }());
        ASSERT_EQ(r.code, 0) << r.err;
        auto scene = r.records("scene");
        ASSERT_EQ(scene.size(), 1u);
        EXPECT_EQ(scene[0].find("event")->asString(), "loaded");
        // A scene opened from the table has the table's name and index. One opened by path is
        // named after its file, without the extension, and has the index -1.
        EXPECT_EQ(scene[0].find("name")->asString(), args[1] == kField ? "field" : "Field");
        EXPECT_EQ(scene[0].find("index")->asNumber(), args[1] == kField ? -1 : 1);
        EXPECT_EQ(r.records("spawn").size(), 5u);  // its template resolved next to it
    }
}

TEST_F(Sim, RecordsCarryFrameGameTimeAndRealTimeFirst) {
    SimRun r = sim({"--scene", kClock, "--seconds", "1", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The three numbers and the kind must lead each line in this order. After the kind, a record
    // either goes on with a comma or closes at once.
    std::regex head(R"(^\{"frame":\d+,"time":[-0-9.e]+,"real":[-0-9.e]+,"kind":"[a-z]+"[,}])");
    std::istringstream in(r.out);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_search(line, head)) << line;
        ++lines;
    }
    EXPECT_EQ(lines, 2);  // loaded, tick
    auto tick = r.records("log")[0];
    // One second is frame 60, which shows the default rate. Whole numbers are written without a
    // decimal point, so the line can be compared as text.
    EXPECT_EQ(tick.toJson(), R"({"frame":60,"time":1,"real":1,"kind":"log","level":"info","text":"tick"})");
}

TEST_F(Sim, WaitsEndInTheFirstFrameAtOrAfterEachSecond) {
    // A seventh of a second has no exact binary form. Frame 7 must still stand at exactly 1 s,
    // since a time falling just short of it would end the wait one frame late.
    for (int fps : {60, 7}) {
        SimRun r = sim({"--scene", kClock, "--seconds", "4", "--fps", std::to_string(fps), "--trace", "-"});
        ASSERT_EQ(r.code, 0) << r.err;
        auto logs = r.records("log");
        ASSERT_EQ(logs.size(), 3u) << fps;
        for (int i = 0; i < 3; ++i) {
            // At 7 frames a second the ticks must come in frames 7, 14 and 21, at 60 in frames 60,
            // 120 and 180.
            EXPECT_EQ(logs[i].find("frame")->asNumber(), (i + 1) * fps);
            EXPECT_EQ(logs[i].find("time")->asNumber(), i + 1);
        }
    }
}

TEST_F(Sim, TimeScaleZeroFreezesGameTimeButSecondsStillEndTheRun) {
    // Game time stops at 1.5 s, after the tick at 1 s and before the one due at 2 s, so that
    // second tick never comes.
    std::string input = file("pause.json", R"([{"t":1.5, "timescale":0}])");
    SimRun r = sim({"--scene", kClock, "--seconds", "10", "--input", input, "--dump-at", "10", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.logTexts(), std::vector<std::string>{"tick"});
    auto scale = r.records("timescale");
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_EQ(scale[0].find("frame")->asNumber(), 90);
    auto dump = r.records("dump");
    ASSERT_EQ(dump.size(), 1u);
    // Real time goes on: 10 s at 60 frames a second is frame 600, while the game clock below still
    // reads 1.5. If --seconds counted game time, this run would never end.
    EXPECT_EQ(dump[0].find("frame")->asNumber(), 600);
    EXPECT_EQ(dump[0].find("real")->asNumber(), 10);
    EXPECT_EQ(dump[0].find("time")->asNumber(), 1.5);
    EXPECT_EQ(dump[0].find("timeScale")->asNumber(), 0);
}

TEST_F(Sim, InputEventsApplyAtTheStartOfTheFirstFrameAtOrAfterTheirTime) {
    // The new message is set before the call at the same time, so the call already logs it. The
    // release of F at 0.99 s waits for frame 60, because frame 59 is only at about 0.983 s.
    std::string input = file("input.json", R"([
      {"t":0.5, "key":"F", "down":true}, {"t":0.5, "button":"Fire1", "down":true},
      {"t":0.5, "axis":"Horizontal", "value":3}, {"t":0.5, "mouse":[100, 200]},
      {"t":0.99, "key":"F", "down":false},
      {"t":0.5, "set":"/Clock", "component":"TimedEvent", "field":"Message", "value":"changed"},
      {"t":0.5, "call":"/Clock", "component":"TimedEvent", "method":"Elapse"},
      {"t":0.75, "send":"/Clock", "message":"Elapse"}])");
    SimRun r =
        sim({"--scene", kClock, "--seconds", "1.25", "--input", input, "--dump-at", "0.75,1.25", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto logs = r.records("log");
    // One line comes from the call at 0.5 s, three come from the message at 0.75 s, and one is the
    // clock's own tick at 1 s, which carries the changed text.
    ASSERT_EQ(logs.size(), 5u);  // changed at 0.5 and 0.75, then the first tick
    EXPECT_EQ(logs[0].find("frame")->asNumber(), 30);
    EXPECT_EQ(logs[0].find("text")->asString(), "changed");
    EXPECT_EQ(logs[1].find("frame")->asNumber(), 45);
    EXPECT_EQ(logs[1].find("text")->asString(), "changed");
    // Both components received the message; the second one's event rang the bell.
    EXPECT_EQ(logs[2].find("text")->asString(), "late");
    EXPECT_EQ(logs[3].find("text")->asString(), "bell");
    EXPECT_EQ(logs[4].find("text")->asString(), "changed");
    EXPECT_EQ(logs[4].find("frame")->asNumber(), 60);

    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 2u);
    // Held keys and buttons share one list. The script asked for 3 on the Horizontal axis, and it
    // is kept as 1.
    EXPECT_EQ(dumps[0].find("input")->toJson(), R"({"held":["F","Fire1"],"axes":{"Horizontal":1},"mouse":[100,200]})");
    // F was released in frame 60, between the two dumps, and the button was never released.
    EXPECT_EQ(dumps[1].find("input")->find("held")->toJson(), R"(["Fire1"])");
}

TEST_F(Sim, EventsMayNameObjectsById) {
    // Loading without running a frame is enough to learn the id, which the second run of the same
    // scene then gives to the same object.
    SimRun first = sim({"--scene", kClock, "--frames", "0", "--dump-at", "0", "--trace", "-"});
    ASSERT_EQ(first.code, 0) << first.err;
    auto dump = first.records("dump");
    ASSERT_EQ(dump.size(), 1u);
    EXPECT_EQ(dump[0].find("frame")->asNumber(), 0);  // as it loaded
    int id = static_cast<int>(dump[0].find("objects")->asArray()[0].find("id")->asNumber());
    std::string input = file("byid.json", "[{\"t\":0, \"call\":\"#" + std::to_string(id) +
                                              "\", \"component\":\"TimedEvent\", \"method\":\"Elapse\"}]");
    SimRun r = sim({"--scene", kClock, "--frames", "1", "--input", input, "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The clock's own first tick is due only after a second, and this run is one frame long, so
    // the line can come only from the call by id.
    EXPECT_EQ(r.logTexts(), std::vector<std::string>{"tick"});
}

TEST_F(Sim, EventsThatMissAtRunTimeAreLoggedErrors) {
    // Each event is well formed and misses for its own reason: no such object, not a button, no
    // such method, a value of the wrong type, no such field, and a message that nobody receives.
    std::string input = file("misses.json", R"([
      {"t":0, "send":"/Nope", "message":"Elapse"},
      {"t":0, "click":"/Clock"},
      {"t":0, "call":"/Clock", "component":"TimedEvent", "method":"Fly"},
      {"t":0, "set":"/Clock", "component":"TimedEvent", "field":"Delay", "value":"soon"},
      {"t":0, "set":"/Clock", "component":"TimedEvent", "field":"Speed", "value":1},
      {"t":0, "send":"/Clock", "message":"Fly"}])");
    SimRun r = sim({"--scene", kClock, "--frames", "1", "--input", input, "--trace", "-"});
    // Misses at run time do not change the exit status, so a caller has to look for error records
    // in the trace.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.logTexts(), (std::vector<std::string>{
                                "input: no object at /Nope",
                                "input: /Clock is not a button",
                                "input: /Clock has no TimedEvent.Fly",
                                "input: set /Clock TimedEvent.Delay: expected a number, got a string",
                                "input: /Clock has no field TimedEvent.Speed",
                                "SendMessage Fly has no receiver! (object /Clock)",
                            }));
    for (auto& rec : r.records("log")) EXPECT_EQ(rec.find("level")->asString(), "error");
}

TEST_F(Sim, TheDumpShowsEveryObjectAndReflectedField) {
    SimRun r = sim({"--scene", kClock, "--frames", "0", "--dump-at", "0", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 1u);
    // Objects are dumped in document order, and the clock is the first in its scene.
    const Value& o = dumps[0].find("objects")->asArray()[0];
    EXPECT_EQ(o.find("path")->asString(), "/Clock");
    EXPECT_EQ(o.find("name")->asString(), "Clock");
    EXPECT_EQ(o.find("tag")->asString(), "Respawn");
    EXPECT_EQ(o.find("layer")->asNumber(), 3);
    EXPECT_TRUE(o.find("active")->asBool());
    EXPECT_EQ(o.find("position")->toJson(), "[1,2,3]");
    EXPECT_EQ(o.find("rotation")->toJson(), "[0,90,0]");
    // The second of the clock's two TimedEvents. Its delay of 100 s keeps it silent in these short
    // runs unless a message or a call sets it off, as the test of input events does.
    const Value& c = o.find("components")->asArray()[1];
    EXPECT_EQ(c.toJson(),
              R"({"type":"TimedEvent","enabled":true,"Delay":100,"Interval":1,"Count":1,"Unscaled":false,)"
              R"("Message":"late","OnElapsed":[{"target":"/Bell","component":"TimedEvent","method":"Elapse"}]})");
}

TEST_F(Sim, TracesGoToAFileOrStandardOutput) {
    std::string path = (dir_ / "trace.jsonl").string();
    SimRun toFile = sim({"--scene", kClock, "--seconds", "2", "--trace", path});
    SimRun toOut = sim({"--scene", kClock, "--seconds", "2", "--trace", "-"});
    ASSERT_EQ(toFile.code, 0) << toFile.err;
    std::string text, error;
    ASSERT_TRUE(readTextFile(path, text, error));
    // The file must hold exactly what standard output would have carried, byte for byte.
    EXPECT_EQ(text, toOut.out);
    EXPECT_TRUE(toFile.out.empty());
    // --log without --trace sends the log lines to standard error and leaves standard output
    // empty. The second tick falls on the last moment of the run, so the final frame is included.
    SimRun quiet = sim({"--scene", kClock, "--seconds", "2", "--log"});
    EXPECT_TRUE(quiet.out.empty());
    EXPECT_EQ(quiet.err, "[info] tick\n[info] tick\n");
}

TEST_F(Sim, SameSceneSeedAndInputGiveTheSameTraceAndAnotherSeedChangesOnlyDraws) {
    std::string input = file("play.json", R"([{"t":0.2, "key":"W", "down":true}, {"t":1, "timescale":0.5},
      {"t":1.5, "call":"/Clock", "component":"TimedEvent", "method":"Elapse"}])");
    std::vector<std::string> args = {"--scene", kField,      "--seconds", "3",       "--input",
                                     input,     "--dump-at", "0,1,3",     "--trace", "-"};
    SimRun a = sim(args), b = sim(args);
    // Only the seed differs from the first two runs, so any difference in the trace must come from
    // it.
    args.insert(args.end(), {"--seed", "2"});
    SimRun c = sim(args);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);  // byte for byte
    ASSERT_NE(a.out, c.out);

    // Line by line, only dumps differ, and in them only the scattered copies' poses.
    auto ra = a.records(), rc = c.records();
    // The records are compared in pairs by position, which makes sense only if both runs wrote
    // equally many.
    ASSERT_EQ(ra.size(), rc.size());
    int differing = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        if (ra[i] == rc[i]) continue;
        ++differing;
        ASSERT_EQ(ra[i].find("kind")->asString(), "dump") << ra[i].toJson();
        auto& oa = ra[i].find("objects")->asArray();
        auto& oc = rc[i].find("objects")->asArray();
        ASSERT_EQ(oa.size(), oc.size());
        for (size_t k = 0; k < oa.size(); ++k) {
            for (auto& [key, value] : oa[k].asObject()) {
                bool pose = key == "position" || key == "rotation";
                // Poses of the scattered pebbles are passed over, not required to differ. All
                // other values, and all values of other objects, must be the same under both
                // seeds.
                if (!pose || oa[k].find("tag")->asString() != "Pebble") {
                    EXPECT_EQ(value, *oc[k].find(key)) << key << " of " << oa[k].find("path")->asString();
                }
            }
        }
    }
    // One for each moment given to --dump-at: 0, 1 and 3 s.
    EXPECT_EQ(differing, 3);
}

TEST_F(Sim, MalformedSceneDocumentsExitTwoNamingTheFileAndPlace) {
    int count = 0;
    // Each document in the folder is a case of its own, so a new malformed file is tested just by
    // being added.
    for (auto& entry : fs::directory_iterator(std::string(HORDE_SOURCE_DIR) + "/tests/fuzz/corpus_scene_document")) {
        std::string path = entry.path().string();
        SimRun r = sim({"--scene", path, "--frames", "1"});
        EXPECT_TRUE(oneErrorLine(r)) << path;
        // The message must name the file and then a place inside it. Places start with a slash, so
        // a message that gives only the file fails here.
        EXPECT_EQ(r.err.rfind("horde sim: " + path + ": /", 0), 0u) << r.err;
        ++count;
    }
    // Keeps the test from passing on an empty or thinned-out folder, where the loop would check
    // little or nothing.
    EXPECT_GE(count, 40);
}

TEST_F(Sim, MalformedInputScriptsExitTwoNamingTheFileAndPlace) {
    int count = 0;
    for (auto& entry : fs::directory_iterator(std::string(HORDE_SOURCE_DIR) + "/tests/fuzz/corpus_input_script")) {
        std::string path = entry.path().string();
        // The scene is a good one, so a failure here can come only from the script.
        SimRun r = sim({"--scene", kClock, "--frames", "1", "--input", path});
        EXPECT_TRUE(oneErrorLine(r)) << path;
        EXPECT_EQ(r.err.rfind("horde sim: " + path + ": /", 0), 0u) << r.err;
        ++count;
    }
    EXPECT_GE(count, 25);
}

TEST_F(Sim, InputsThatAreNotSmallRegularFilesAreRefusedAtOnce) {
    std::string fifo = (dir_ / "pipe.json").string();
    // Opening a pipe for reading normally waits for a writer, and none ever comes. A loader that
    // opened it without looking first would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string sparse = file("sparse.json", "");
    // The file claims its full size but takes up hardly any disk space. Reading it whole would
    // still need 40 GB of memory.
    fs::resize_file(sparse, 40ull << 30);  // 40 GB of nothing
    std::string big = file("big.json", "");
    // One byte over the limit, to test the boundary itself.
    fs::resize_file(big, kMaxDocumentBytes + 1);
    // The first path is a device that never reaches an end, and the last is a folder, so neither
    // is a regular file.
    for (const std::string& path : {std::string("/dev/zero"), fifo, sparse, big, dir_.string()}) {
        for (const char* option : {"--scene", "--input"}) {
            std::vector<std::string> args = {"--scene", kClock, "--frames", "1"};
            // The comparison goes through std::string because comparing two char pointers would
            // compare addresses and not text.
            if (option == std::string("--scene")) args[1] = path;
            else args.insert(args.end(), {"--input", path});
            SimRun r = sim(args);
            EXPECT_TRUE(oneErrorLine(r)) << option << " " << path;
            EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        }
    }
}

TEST_F(Sim, ATraceThatCannotBeWrittenExitsTwo) {
    // This device can be opened, but each write to it fails as on a full disk. That tests a
    // failure during writing, where the bad path among the arguments above fails on opening.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    SimRun r = sim({"--scene", kClock, "--seconds", "2", "--trace", "/dev/full"});
    EXPECT_TRUE(oneErrorLine(r));
    EXPECT_NE(r.err.find("the trace could not be written"), std::string::npos) << r.err;
}

TEST_F(Sim, EventsThatInvokeThemselvesAreCutOffWithOneErrorEachChain) {
    // Echo fires itself; Ping and Pong fire each other twice over; the script binds Bell to itself.
    SimRun r = sim({"--scene", kData + "/echo.json", "--seconds", "1", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    SimRun s = sim({"--scene", kClock, "--seconds", "1", "--input", kData + "/echo_input.json", "--trace", "-"});
    ASSERT_EQ(s.code, 0) << s.err;
    // Pointers let the loop tell the two runs apart when it picks the expected count below.
    for (const SimRun* run : {&r, &s}) {
        int errors = 0;
        for (const Value& rec : run->records("log"))
            if (rec.find("level")->asString() == "error") {
                ++errors;
                // An error of another kind would also be counted, so each one must be the cut-off.
                EXPECT_NE(rec.find("text")->asString().find("events nested more than"), std::string::npos);
            }
        // The scene holds two chains, Echo alone and Ping with Pong, and the script makes one.
        // However often a chain went round, it may report only once.
        EXPECT_EQ(errors, run == &r ? 2 : 1);
    }
}

TEST_F(Sim, TemplatesThatFanOutStopAtTheObjectCap) {
    // Eight levels of eight copies each: 8^8 objects if nothing stopped it.
    for (int level = 0; level < 8; ++level) {
        // Each file names the next one eight times, from fan0 to fan7. The comma goes before each
        // entry but the first, which keeps the JSON valid.
        std::string children;
        for (int k = 0; k < 8; ++k)
            children += std::string(k ? ", " : "") + "{\"template\": \"fan" + std::to_string(level + 1) + ".json\"}";
        file("fan" + std::to_string(level) + ".json", "{\"name\": \"F\", \"children\": [" + children + "]}");
    }
    // Ends the chain, so the nesting is finite and it is the number of objects, about 16.8
    // million, that has to stop the load.
    file("fan8.json", R"({"name": "Leaf"})");
    std::string scene = file("scene.json", R"({"objects": [{"template": "fan0.json"}]})");
    SimRun r = sim({"--scene", scene, "--frames", "1"});
    EXPECT_TRUE(oneErrorLine(r));
    EXPECT_NE(r.err.find("objects as it loads"), std::string::npos) << r.err;
}

TEST_F(Sim, ASceneOfTooManyValuesIsRefusedBeforeItIsBuilt) {
    std::string zeros;
    // The zero added after the loop brings this list alone to one value over the limit, whatever
    // the other parts of the document count for.
    for (size_t i = 0; i < kMaxSceneValues; ++i) zeros += "0,";
    std::string scene = file("values.json", "{\"objects\": [], \"junk\": [" + zeros + "0]}");
    SimRun r = sim({"--scene", scene, "--frames", "1"});
    EXPECT_TRUE(oneErrorLine(r));
    EXPECT_NE(r.err.find("more than " + std::to_string(kMaxSceneValues) + " values"), std::string::npos) << r.err;
}

TEST_F(Sim, AScatterOfABigTemplateStopsAtItsObjectCap) {
    std::string children;
    for (int i = 0; i < 199; ++i) children += std::string(i ? ", " : "") + "{\"name\": \"C\"}";
    // 199 children and their parent make 200 objects. With at most 100000 objects in all, there is
    // room for 500 copies.
    file("crowd.json", "{\"name\": \"Crowd\", \"children\": [" + children + "]}");  // 200 objects a copy
    std::string scene = file("scatter.json", R"({"objects": [{"name": "Field", "components": [
        {"type": "Scatter", "Template": "crowd.json", "Count": 10000, "Extents": [0, 0, 0]}]}]})");
    SimRun r = sim({"--scene", scene, "--frames", "1", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    // A copy leaves one spawn record, not one for each of its 200 objects.
    EXPECT_EQ(r.records("spawn").size(), 500u);
    // Too large a count is reduced and logged, and the run goes on with status 0, unlike the
    // nested templates above, which are refused.
    EXPECT_EQ(r.logTexts(),
              std::vector<std::string>{"Scatter on /Field: Count 10000 capped at 500 (at most 100000 objects in all)"});
}

TEST_F(Sim, LoggedTextQuotingTheSceneStaysOneLineWithoutTerminalEscapes) {
    // JSON turns these escapes into a real line feed, escape and bell character, so the
    // component's message holds raw control characters.
    std::string scene = file("loud.json", R"({"objects": [{"name": "Loud", "components": [
        {"type": "TimedEvent", "Delay": 0, "Message": "two\nlines \u001b[2J\u0007 und Grüße"}]}]})");
    SimRun r = sim({"--scene", scene, "--frames", "2", "--log", "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Control characters appear as a backslash, an x and two hex digits. The letters outside ASCII
    // must come through unchanged.
    const std::string escaped = "two\\x0alines \\x1b[2J\\x07 und Grüße";
    EXPECT_EQ(r.logTexts(), std::vector<std::string>{escaped});
    EXPECT_EQ(r.err, "[info] " + escaped + "\n");
    // The hex escape ends at the bracket, so the type name holds a real escape character, which
    // the error message must not repeat as it is.
    SimRun unknown = horde("types", {"No\x1b[2JSuch"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err.find('\x1b'), std::string::npos) << unknown.err;
}

TEST_F(Sim, TypesListsTheRegistry) {
    SimRun text = horde("types", {"TimedEvent"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("TimedEvent (component)"), std::string::npos);
    EXPECT_NE(text.out.find("Elapse()"), std::string::npos);

    SimRun json = horde("types", {"--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    Value all;
    std::string error;
    ASSERT_TRUE(parseJson(json.out, all, error)) << error;
    // Points into `all`, which is not changed after parsing, so it stays valid for the checks
    // below the loop.
    const Value* timed = nullptr;
    bool hasParameters = false;
    for (const Value& t : all.asArray()) {
        if (t.find("name")->asString() == "TimedEvent") timed = &t;
        hasParameters = hasParameters || t.find("name")->asString() == "QorAnimatorParameters";
    }
    EXPECT_TRUE(hasParameters);
    ASSERT_NE(timed, nullptr);
    // Fields are listed with their type and default value, and Delay is the first one of
    // TimedEvent.
    EXPECT_EQ(timed->find("fields")->asArray()[0].toJson(), R"({"name":"Delay","type":"float","default":1})");

    SimRun unknown = horde("types", {"TimedEvnt"});
    EXPECT_EQ(unknown.code, 2);
    // A near miss gets a suggestion, and still counts as a failure with status 2.
    EXPECT_EQ(unknown.err, "horde types: unknown type 'TimedEvnt'; did you mean 'TimedEvent'?\n");
}

TEST_F(Sim, AQuitButtonEndsTheRunAfterItsFrame) {
    std::string scene = file("quit.json", R"({"objects":[{"name":"Quit","components":[{"type":"ApplicationQuit"}]}]})");
    std::string input =
        file("quit_input.json", R"([{"t":0.5, "call":"/Quit", "component":"ApplicationQuit", "method":"Quit"}])");
    SimRun r = sim({"--scene", scene, "--seconds", "5", "--input", input, "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto logs = r.records("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].find("text")->asString(), "Quit requested");
    // An event at 0.5 s belongs to frame 30. The run was asked to last 5 s, or 300 frames, so
    // ending here is the work of the call.
    EXPECT_EQ(logs[0].find("frame")->asNumber(), 30);
    EXPECT_EQ(r.records().back().find("frame")->asNumber(), 30) << "nothing after the quitting frame";
}
