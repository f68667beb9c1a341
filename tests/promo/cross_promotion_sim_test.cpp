// The main menu's cross-promotion list played by `horde sim --web DIR`: the list and its pictures
// answered from the files of a folder, as a scene author or tester runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pictures.h"
#include "support/sim_run.h"

using namespace horde;

namespace {

using PromoSim = test::SimTest;
using test::SimRun;

constexpr const char* kDocumentFile = "web/promo.example_horde_games.json";  // https://promo.example/horde/games.json
// Every item spawned into the list has this same path, so a path alone cannot tell two items
// apart; the tests address one item by its id.
constexpr const char* kItem = "/Canvas/PromoList/Content/PromoItem";

// The values are pasted into the JSON without escaping, so a quote or backslash in an argument
// would break the document. `picture` is just the file name on the host.
std::string game(const std::string& title, const std::string& android, const std::string& picture) {
    return R"({"title":")" + title + R"(","ios_id":"0","android_id":")" + android +
           R"(","image_url":"https://cdn.example/)" + picture + R"(","description":"About )" + title + "\"}";
}

/// The `sprite` of the picture of each item in a dump, in list order.
std::vector<std::string> pictures(const Value& dump) {
    std::vector<std::string> out;
    for (const Value& o : dump.find("objects")->asArray()) {
        // One match per item, because the items share their path; the order of the dump's objects
        // becomes the order of the result.
        if (o.find("path")->asString() != std::string(kItem) + "/Picture") continue;
        // A sprite is dumped either as a plain string or as an object with a name. Both come down
        // to one string, and components without a sprite are skipped.
        for (const Value& c : o.find("components")->asArray())
            if (const Value* sprite = c.find("sprite"))
                out.push_back(sprite->isString() ? sprite->asString() : sprite->find("name")->asString());
    }
    return out;
}

std::vector<std::string> errors(const SimRun& r) {
    std::vector<std::string> out;
    for (const Value& l : r.records("log"))
        if (l.find("level")->asString() == "error") out.push_back(l.find("text")->asString());
    return out;
}

}  // namespace

TEST_F(PromoSim, ThreeGamesInOrderWithTheirPicturesAndStoreLinks) {
    file(kDocumentFile, "[" + game("Dead Road", "games.horde.road", "road.png") + "," +
                            game("Night Shift", "games.horde.night", "night.png") + "," +
                            game("Last Light", "games.horde.light", "light.png") + "]");
    file("web/cdn.example_road.png", test::pngBytes(8, 4));
    // This file is delivered successfully and fails at decoding, whereas the missing light.png
    // fails as a connection. The two give different results in the trace below.
    file("web/cdn.example_night.png", "not a picture");                       // light.png has no file at all
    file("web/answers.json", R"({"cdn.example_road.png": {"frames": 30}})");  // a slow host
    // The item ids follow from the scene: a first run finds them.
    auto run = [&](const std::string& input) {
        // The two dumps lie on either side of the slow picture's arrival: at 0.25 s road.png is
        // still on its way, at 1 s it is shown.
        std::vector<std::string> args = {"--scene",   "1",      "--seconds", "1", "--web", (dir_ / "web").string(),
                                         "--dump-at", "0.25,1", "--trace",   "-"};
        if (!input.empty()) args.insert(args.end(), {"--input", input});
        return sim(args);
    };
    // This run has no input and serves to read the ids from its spawn records. They hold for the
    // second run because scene, folder and answers stay the same.
    SimRun first = run("");
    ASSERT_EQ(first.code, 0) << first.err;
    auto spawns = first.records("spawn");
    ASSERT_EQ(spawns.size(), 3u);
    std::string input = "[";
    // Builds one tap per item, all at 0.5 s and in spawn order, each naming its item as "#" and
    // the id. The trace writes ids as numbers, hence the cast to drop the decimals.
    for (size_t i = 0; i < spawns.size(); ++i)
        input += std::string(i ? "," : "") + R"({"t":0.5, "click":"#)" +
                 std::to_string(static_cast<int>(spawns[i].find("id")->asNumber())) + "\"}";
    SimRun r = run(file("taps.json", input + "]"));
    ASSERT_EQ(r.code, 0) << r.err;

    std::vector<std::string> titles;
    for (const Value& t : r.records("text"))
        if (t.find("object")->asString() == std::string(kItem) + "/Title") titles.push_back(t.find("text")->asString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Dead Road", "Night Shift", "Last Light"}));
    // The links open in the order of the taps, which is the spawn order, so the list matches the
    // titles one for one.
    std::vector<std::string> urls;
    for (const Value& u : r.records("url")) urls.push_back(u.find("url")->asString());
    EXPECT_EQ(urls,
              (std::vector<std::string>{"market://details?id=games.horde.road", "market://details?id=games.horde.night",
                                        "market://details?id=games.horde.light"}));

    // Each picture download is traced: the slow one arrives 30 frames after it was sent, and
    // pictures complete in the frame after their answer (decoded meanwhile on a worker).
    std::vector<std::string> web;
    for (const Value& w : r.records("web"))
        web.push_back(w.find("url")->asString() + " " + w.find("result")->asString() + " " +
                      std::to_string(static_cast<int>(w.find("frame")->asNumber())));
    // The order is that of completion, not of the list. light.png has nothing to decode and ends
    // in frame 2; night.png is answered in frame 2 and rejected in frame 3; road.png is answered
    // 30 frames later, in 32, and completes in 33.
    EXPECT_EQ(
        web, (std::vector<std::string>{
                 "https://promo.example/horde/games.json success 1", "https://cdn.example/light.png connection error 2",
                 "https://cdn.example/night.png data processing error 3", "https://cdn.example/road.png success 33"}));
    auto dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 2u);
    // "circle" is the picture the item template comes with; it stays until a download replaces it,
    // and for good when the download fails.
    EXPECT_EQ(pictures(dumps[0]), (std::vector<std::string>{"circle", "circle", "circle"}));
    EXPECT_EQ(pictures(dumps[1]), (std::vector<std::string>{"https://cdn.example/road.png", "circle", "circle"}));
    // The two failed pictures appear as web results but not as errors in the log.
    EXPECT_TRUE(errors(r).empty());
}

TEST_F(PromoSim, MalformedEmptyAndMissingDocumentsAddNothing) {
    // An empty `error` means that nothing may be logged. In the last case the document itself is
    // readable, but the 503 from answers.json decides and the body is not used.
    struct Case {
        std::string document;  // empty: no file
        std::string answers;
        std::string error;  // the one error logged, if any
    } cases[] = {
        {"[]", "", ""},
        {"[{\"title\": 3}]", "", "Could not read crosspromo data: /0/title: expected a string, got a number"},
        {"[{\"title\": ", "", "Could not read crosspromo data: "},
        {"", "", "Failed to download crosspromo data"},
        {"[]", R"({"promo.example_horde_games.json": {"status": 503}})", "Failed to download crosspromo data"},
    };
    for (const Case& c : cases) {
        // The folder is emptied so that no document or answers.json of an earlier case is served
        // again. It must exist even for the case without a document, because a missing folder
        // stops the run with code 2.
        std::filesystem::remove_all(dir_ / "web");
        std::filesystem::create_directories(dir_ / "web");
        if (!c.document.empty()) file(kDocumentFile, c.document);
        if (!c.answers.empty()) file("web/answers.json", c.answers);
        SimRun r = sim({"--scene", "1", "--seconds", "0.5", "--web", (dir_ / "web").string(), "--trace", "-"});
        // A document that cannot be fetched or read is logged and does not fail the run.
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.records("spawn").empty()) << c.document;
        auto logged = errors(r);
        if (c.error.empty()) {
            EXPECT_TRUE(logged.empty()) << c.document;
        } else {
            ASSERT_EQ(logged.size(), 1u) << c.document;
            // rfind at position 0 tests for a prefix, so a case may give just the start of the
            // message and leave the parser's details open.
            EXPECT_EQ(logged[0].rfind(c.error, 0), 0u) << logged[0];
        }
    }
}

TEST_F(PromoSim, AMissingFolderOrBadAnswersStopTheRun) {
    SimRun missing = sim({"--scene", "1", "--frames", "1", "--web", (dir_ / "nowhere").string()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "horde sim: " + (dir_ / "nowhere").string() + ": not a folder\n");
    // Each text breaks a different rule: the whole is not an object, a status is out of range, a
    // delay is negative, a member is unknown, an entry is not an object, an error text is empty.
    for (const char* answers : {R"([])", R"({"a": {"status": 99}})", R"({"a": {"frames": -1}})",
                                R"({"a": {"wait": 1}})", R"({"a": 3})", R"({"a": {"error": ""}})"}) {
        std::string path = file("web/answers.json", answers);
        SimRun r = sim({"--scene", "1", "--frames", "1", "--web", (dir_ / "web").string()});
        EXPECT_EQ(r.code, 2) << answers;
        // The message names the answers file and then the place inside it, which starts with a
        // slash.
        EXPECT_EQ(r.err.rfind("horde sim: " + path + ": /", 0), 0u) << r.err;
    }
}

TEST_F(PromoSim, AScriptSetsUpAnItemWithARecordOfItsOwn) {
    file(kDocumentFile, "[" + game("Dead Road", "games.horde.road", "road.png") + "]");
    // Three frames are enough for the document to arrive and its one item to spawn, which gives
    // the id for the script.
    SimRun first = sim({"--scene", "1", "--frames", "3", "--web", (dir_ / "web").string(), "--trace", "-"});
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(first.records("spawn").size(), 1u);
    std::string item = "#" + std::to_string(static_cast<int>(first.records("spawn")[0].find("id")->asNumber()));
    // The first record leaves out ios_id and image_url and is still accepted; the second has a
    // number for its title and must be refused.
    std::string input = file("setup.json", R"([
      {"t":0.2, "call":")" + item + R"(", "component":"GameItem", "method":"SetUp",
       "value":{"title":"Night Shift", "android_id":"games.horde.night", "description":"Hold the store"}},
      {"t":0.3, "call":")" + item + R"(", "component":"GameItem", "method":"SetUp", "value":{"title":3}}])");
    SimRun r =
        sim({"--scene", "1", "--seconds", "0.5", "--web", (dir_ / "web").string(), "--input", input, "--trace", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> titles;
    for (const Value& t : r.records("text"))
        if (t.find("object")->asString() == std::string(kItem) + "/Title") titles.push_back(t.find("text")->asString());
    // The refused record leaves no third title.
    EXPECT_EQ(titles, (std::vector<std::string>{"Dead Road", "Night Shift"}));
    // road.png has no file here either, but a failed picture logs no error, so the single one
    // comes from SetUp.
    ASSERT_EQ(errors(r).size(), 1u);  // the record that is not one
    EXPECT_NE(errors(r)[0].find("SetUp"), std::string::npos) << errors(r)[0];
}
