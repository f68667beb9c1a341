// The main menu's list of the maker's other games, played through the menu scene with canned
// web answers: items in document order, pictures, store links, and every way the download or
// the document can go wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/promo/CrossPromotionManager.h"
#include "game/promo/GameItem.h"
#include "platform/ui.h"
#include "platform/web.h"
#include "support/pictures.h"
#include "support/scene_fixture.h"

using namespace horde;
using horde::test::SceneFixture;

namespace {

constexpr int kMenu = 1;
// Taken from the manager itself, so the canned answers are keyed by the very address it asks for.
const std::string kDataURL(CrossPromotionManager::k_DataURL);
constexpr const char* kContent = "/Canvas/PromoList/Content";
constexpr const char* kFailed = "Failed to download crosspromo data";

// `extra` is raw JSON placed after the last member, so it has to begin with a comma. ios_id is the
// android id with "id" in front, which makes a link built from the wrong member show up. Nothing
// is escaped.
std::string game(const std::string& title, const std::string& android, const std::string& image,
                 const std::string& description, const std::string& extra = "") {
    return R"({"title":")" + title + R"(","ios_id":"id)" + android + R"(","android_id":")" + android +
           R"(","image_url":")" + image + R"(","description":")" + description + "\"" + extra + "}";
}

/// The menu scene with its web answered from a table.
struct Menu {
    // Members are initialised in the order they are declared, so the fixture is set up before the
    // fake transport is installed. Keep `f` first.
    SceneFixture f;
    // The web system owns the transport; this reference is good for as long as that transport
    // stays installed. Answers are to be registered before the scene loads and sends its first
    // request.
    FakeWeb& web = WebSystem::current().setTransport(std::make_unique<FakeWeb>());

    // A failing ASSERT leaves this function but not the test that called it, so the checks after
    // open() still run.
    void open(double seconds = 0.5) {
        ASSERT_TRUE(f.loadScene(kMenu)) << f.lastError();
        f.simulate(seconds);
    }
    // The children are in list order. The pointers are borrowed from the scene and end with it or
    // with the item.
    std::vector<GameObject*> items() const {
        std::vector<GameObject*> out;
        if (GameObject* content = f.find(kContent))
            for (auto& child : content->children()) out.push_back(child.get());
        return out;
    }
    static std::string text(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const Value& r : f.records("url")) out.push_back(r.find("url")->asString());
        return out;
    }
};

TEST(CrossPromotion, ThreeGamesGiveThreeItemsInOrderEachOpeningItsOwnStorePage) {
    Menu m;
    std::string doc =
        "[" + game("Dead Road", "games.horde.road", "https://cdn.example/road.png", "Drive through the horde") + "," +
        game("Night Shift", "games.horde.night", "https://cdn.example/night.jpg", "Hold the store till dawn",
             R"(,"rating":4.5,"tags":["new"])") +  // members other than the five are not read
        "," +
        game("Last Light", "games.horde.light", "https://cdn.example/light.png", "One lamp, many zombies") + "]";
    m.web.respond(kDataURL, doc);
    m.web.respond("https://cdn.example/road.png", horde::test::pngBytes(64, 32));
    m.web.respond("https://cdn.example/night.jpg", horde::test::jpegBytes(48, 48));
    m.web.respond("https://cdn.example/light.png", horde::test::pngBytes(16, 16));
    m.open();

    auto items = m.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(m.f.find("/Canvas/PromoList/OfflineNotice")->activeSelf()) << "no notice over a list";
    const char* titles[] = {"Dead Road", "Night Shift", "Last Light"};
    const char* descriptions[] = {"Drive through the horde", "Hold the store till dawn", "One lamp, many zombies"};
    // Each picture has its own size, so one that landed on the wrong item would be noticed.
    const int widths[] = {64, 48, 16}, heights[] = {32, 48, 16};
    // Higher than any item's top edge, so that the first comparison passes.
    float previousTop = 1e9f;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* item = items[i]->GetComponent<GameItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Menu::text(item->titleText), titles[i]);
        EXPECT_EQ(Menu::text(item->descriptionText), descriptions[i]);
        ASSERT_TRUE(item->image);
        const Texture2D& picture = item->image->sprite.texture;
        EXPECT_EQ(picture.width, widths[i]);
        EXPECT_EQ(picture.height, heights[i]);
        ASSERT_TRUE(picture.pixels);
        // Four bytes per pixel for PNG and JPEG alike: the first picture has 64 * 32 * 4 = 8192.
        EXPECT_EQ(picture.pixels->size(), static_cast<size_t>(widths[i] * heights[i] * 4));
        // The list lays its items out from the top down in the order they were added.
        float top = uiFrameOf(*items[i]).planeRect().max().y;
        EXPECT_LT(top, previousTop);
        previousTop = top;
    }
    // The clicks go from top to bottom, and the recorded links must come in the same order.
    for (auto* item : items) item->GetComponent<Button>()->OnPointerClick();
    EXPECT_EQ(m.urls(),
              (std::vector<std::string>{"market://details?id=games.horde.road", "market://details?id=games.horde.night",
                                        "market://details?id=games.horde.light"}));
    EXPECT_TRUE(m.f.logged(doc)) << "the document is logged as received";
    EXPECT_TRUE(m.f.logs(LogLevel::Error).empty());
    // The document and all three pictures are finished; no request is left open.
    EXPECT_EQ(WebSystem::current().pending(), 0u);
}

TEST(CrossPromotion, AnEmptyArrayGivesNoItemAndNoError) {
    Menu m;
    m.web.respond(kDataURL, "[]");
    m.open();
    EXPECT_TRUE(m.items().empty());
    EXPECT_TRUE(m.f.logged("[]"));
    EXPECT_TRUE(m.f.logs(LogLevel::Error).empty());
}

// `answer` registers what the web returns for the case's url. The last two cases register nothing:
// their addresses are to be turned down without an answer.
TEST(CrossPromotion, APictureThatFailsKeepsTheTemplatesPictureWhileTextAndLinkWork) {
    struct Case {
        const char* why;
        std::string url;
        void (*answer)(FakeWeb&, const std::string& url);
    };
    // The damaged picture is the first 60 bytes of a real PNG, so it begins correctly and breaks
    // off. The wide one is a single pixel over the limit and one pixel high, so its width alone is
    // the reason to refuse it.
    const Case cases[] = {
        {"not found", "https://cdn.example/gone.png",
         [](FakeWeb& w, const std::string& u) { w.respond(u, "no such file", 404); }},
        {"unreachable", "https://down.example/a.png", [](FakeWeb& w, const std::string& u) { w.fail(u); }},
        {"not a picture", "https://cdn.example/page.png",
         [](FakeWeb& w, const std::string& u) { w.respond(u, "<html></html>"); }},
        {"damaged", "https://cdn.example/cut.png",
         [](FakeWeb& w, const std::string& u) { w.respond(u, horde::test::pngBytes(32, 32).substr(0, 60)); }},
        {"too wide", "https://cdn.example/wide.png",
         [](FakeWeb& w, const std::string& u) { w.respond(u, horde::test::pngBytes(kMaxPictureSide + 1, 1)); }},
        {"a local file", "file:///etc/passwd", [](FakeWeb&, const std::string&) {}},
        {"an empty address", "", [](FakeWeb&, const std::string&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new menu for each case keeps the links, logs and requests of one case out of the next.
        Menu m;
        m.web.respond(kDataURL, "[" + game("Dead Road", "games.horde.road", c.url, "Drive through the horde") + "]");
        c.answer(m.web, c.url);
        m.open();
        auto items = m.items();
        ASSERT_EQ(items.size(), 1u);
        auto* item = items[0]->GetComponent<GameItem>();
        EXPECT_EQ(Menu::text(item->titleText), "Dead Road");
        EXPECT_EQ(Menu::text(item->descriptionText), "Drive through the horde");
        EXPECT_EQ(item->image->sprite.texture.name, "circle");
        // No pixels means that nothing downloaded was put on the item, not even part of a damaged
        // picture.
        EXPECT_FALSE(item->image->sprite.texture.pixels);
        items[0]->GetComponent<Button>()->OnPointerClick();
        EXPECT_EQ(m.urls(), (std::vector<std::string>{"market://details?id=games.horde.road"}));
        EXPECT_TRUE(m.f.logs(LogLevel::Error).empty()) << "a failed picture is not logged";
        // Checked in every case, but it matters for the local file: the address must be refused
        // before it reaches the transport.
        for (const std::string& asked : m.web.requested())
            EXPECT_NE(asked.rfind("file:", 0), 0u) << "never sent: " << asked;
    }
}

TEST(CrossPromotion, WithoutNetworkTheErrorIsLoggedOnceAndTheListStaysEmpty) {
    SceneFixture f;  // headless worlds have no network unless a test gives them answers
    ASSERT_TRUE(f.loadScene(kMenu)) << f.lastError();
    // Long enough for a repeated attempt to show up as a second error or a second web record
    // below.
    f.simulate(3);
    GameObject* content = f.find(kContent);
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->children().empty());
    // Comparing the whole list checks the text and that it was logged once.
    EXPECT_EQ(f.logs(LogLevel::Error), (std::vector<std::string>{kFailed}));
    auto web = f.records("web");
    ASSERT_EQ(web.size(), 1u);
    EXPECT_EQ(web[0].find("url")->asString(), kDataURL);
    EXPECT_EQ(web[0].find("result")->asString(), "connection error");
    GameObject* notice = f.find("/Canvas/PromoList/OfflineNotice");
    ASSERT_NE(notice, nullptr);
    // The opposite of the filled list, where the same notice is hidden.
    EXPECT_TRUE(notice->activeSelf()) << "the panel says why it is empty";
    EXPECT_EQ(notice->GetComponent<Text>()->text, "More games unavailable offline");
}

TEST(CrossPromotion, AFailedDownloadLogsTheErrorAndAddsNothing) {
    struct Case {
        const char* why;
        FakeWeb::Answer answer;
    };
    // The answer's fields are status, body, content type, error and delay in frames. "not found"
    // carries a valid empty array, so the status has to decide. The oversized body is
    // kMaxTextBytes spaces between two brackets, two bytes over the limit, and would otherwise
    // read as an empty list.
    const Case cases[] = {
        {"server error", {500, "oops", "", "", 0}},
        {"not found", {404, "[]", "", "", 0}},
        {"host unreachable", {200, "", "", "could not connect to the host", 2}},
        {"body beyond the limit", {200, "[" + std::string(WebRequest::kMaxTextBytes, ' ') + "]", "", "", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Menu m;
        m.web.answer(kDataURL, c.answer);
        m.open();
        EXPECT_TRUE(m.items().empty());
        EXPECT_EQ(m.f.logs(LogLevel::Error), (std::vector<std::string>{kFailed}));
        // The body of a failed download is not logged as a document. The test for an empty list
        // comes first because back() needs at least one entry.
        EXPECT_TRUE(m.f.logs(LogLevel::Info).empty() || m.f.logs(LogLevel::Info).back() != c.answer.body);
    }
}

TEST(CrossPromotion, AMalformedDocumentEndsWithoutItemsAndWithoutACrash) {
    const std::string good = game("Dead Road", "games.horde.road", "https://cdn.example/road.png", "Drive");
    // The empty text is a download that succeeded, so it counts as unreadable and not as failed.
    // "\"[]\"" is a JSON string that merely looks like an array. The deeply nested texts check
    // that the parser gives up with an error instead of exhausting the stack.
    const std::string cases[] = {
        "",
        "not json at all",
        "[" + good,                     // cut short
        "{\"games\": [" + good + "]}",  // not an array
        "\"[]\"",
        "[" + good + ", 7]",  // one element is not an object: nothing is added
        R"([{"title": 5}])",  // wrong member types
        R"([{"title": "A", "android_id": ["x"]}])",
        R"([{"description": {"text": "nested"}}])",
        R"([{"title": null}])",
        std::string(5000, '[') + std::string(5000, ']'),  // deep nesting
        "[" + std::string(20000, '{'),
        "[\"\xff\xfe\x1b[2J\"]",  // bytes that are not UTF-8, a terminal escape
    };
    for (const std::string& doc : cases) {
        SCOPED_TRACE(doc.substr(0, 60));
        Menu m;
        m.web.respond(kDataURL, doc);
        m.open();
        EXPECT_TRUE(m.items().empty());
        auto errors = m.f.logs(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Just the start is compared, since the rest of the message depends on what is wrong with
        // the document.
        EXPECT_EQ(errors[0].rfind("Could not read crosspromo data: ", 0), 0u) << errors[0];
        EXPECT_FALSE(m.f.logged(kFailed)) << "the download itself succeeded";
        // Every trace line stays readable JSON, whatever the document held.
        std::string trace = m.f.traceText();
        // As many records as newlines means that every line was read as one record, even with
        // control bytes in the logged text.
        EXPECT_EQ(m.f.records().size(), static_cast<size_t>(std::count(trace.begin(), trace.end(), '\n')));
    }
}

TEST(CrossPromotion, AHugeDocumentIsLoggedInPartAndStillRead) {
    Menu m;
    // Longer than the log accepts for one message, yet within the limit for a download, so the two
    // limits are seen apart.
    std::string longText(200'000, 'z');
    std::string doc = "[" + game("Dead Road", "games.horde.road", "https://cdn.example/road.png", longText) + "]";
    m.web.respond(kDataURL, doc);
    m.open();
    auto items = m.items();
    ASSERT_EQ(items.size(), 1u);
    // Shortening applies to the log alone; the item gets the full text.
    EXPECT_EQ(Menu::text(items[0]->GetComponent<GameItem>()->descriptionText), longText);
    auto infos = m.f.logs(LogLevel::Info);
    // The entry is searched by its beginning because its end is cut off.
    auto logged =
        std::find_if(infos.begin(), infos.end(), [](const std::string& l) { return l.rfind("[{\"title\"", 0) == 0; });
    ASSERT_NE(logged, infos.end());
    // The 64 bytes leave room for the note that gives the document's full size.
    EXPECT_LE(logged->size(), kMaxLoggedBytes + 64);
    EXPECT_NE(logged->find("(" + std::to_string(doc.size()) + " bytes in all)"), std::string::npos);
}

TEST(CrossPromotion, PicturesArriveInAnyOrderEachOnItsOwnItem) {
    Menu m;
    std::string doc = "[";
    for (int i = 0; i < 4; ++i) {
        std::string n = std::to_string(i);
        doc += (i ? "," : "") + game("Game " + n, "id" + n, "https://cdn.example/" + n + ".png", "");
        FakeWeb::Answer a;
        // The side length, 10 to 13, tells which picture an item received.
        a.body = horde::test::pngBytes(10 + i, 10 + i);
        // The delays are 8, 6, 4 and 2 frames for items 0 to 3, so the pictures arrive in the
        // reverse of list order.
        a.frames = 8 - 2 * i;  // the last item's picture comes first
        m.web.answer("https://cdn.example/" + n + ".png", a);
    }
    m.web.respond(kDataURL, doc + "]");
    // Loaded without open(), because this test counts single frames and open() would run half a
    // second.
    ASSERT_TRUE(m.f.loadScene(kMenu)) << m.f.lastError();
    m.f.frames(6);  // the document, then the items, then the first picture (decoded in the frame after it came)
    auto items = m.items();
    ASSERT_EQ(items.size(), 4u);
    // 13 is 10 + 3, the last item's own picture. At this point the first item's has not yet come.
    EXPECT_EQ(items[3]->GetComponent<GameItem>()->image->sprite.texture.width, 13);
    EXPECT_FALSE(items[0]->GetComponent<GameItem>()->image->sprite.texture.pixels)
        << "shown before its picture arrives";
    // Sixteen frames in all, enough for the slowest picture with its delay of 8.
    m.f.frames(10);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->GetComponent<GameItem>()->image->sprite.texture.width, 10 + i);
    std::vector<std::string> arrived;
    for (const Value& r : m.f.records("web")) arrived.push_back(r.find("url")->asString());
    // The records follow completion: the document first, then the pictures from the last item back
    // to the first.
    EXPECT_EQ(arrived, (std::vector<std::string>{kDataURL, "https://cdn.example/3.png", "https://cdn.example/2.png",
                                                 "https://cdn.example/1.png", "https://cdn.example/0.png"}));
}

TEST(CrossPromotion, LeavingTheMenuEndsTheDownloadsInFlight) {
    Menu m;
    m.web.respond(kDataURL, "[" + game("Dead Road", "games.horde.road", "https://cdn.example/slow.png", "") + "]");
    FakeWeb::Answer slow;
    slow.body = horde::test::pngBytes(8, 8);
    slow.frames = 30;
    m.web.answer("https://cdn.example/slow.png", slow);
    ASSERT_TRUE(m.f.loadScene(kMenu)) << m.f.lastError();
    // By now the document has been read and the item exists, while its picture still has most of
    // its 30 frames to go.
    m.f.frames(4);
    EXPECT_EQ(WebSystem::current().pending(), 1u);
    // An item that goes away takes its picture download with it; so does the scene.
    Destroy(m.items()[0]);
    m.f.frames(1);
    EXPECT_EQ(WebSystem::current().pending(), 0u);

    FakeWeb::Answer slowDocument;
    slowDocument.body = "[]";
    slowDocument.frames = 30;
    // Replaces the earlier answer for the same address, so loading the menu again waits on a slow
    // document instead.
    m.web.answer(kDataURL, slowDocument);
    ASSERT_TRUE(m.f.loadScene(kMenu)) << m.f.lastError();
    m.f.frames(2);
    EXPECT_EQ(WebSystem::current().pending(), 1u);
    ASSERT_TRUE(m.f.loadScene(0)) << m.f.lastError();
    // Checked before another frame runs: loading the other scene has already ended the request.
    EXPECT_EQ(WebSystem::current().pending(), 0u);
    // More than the 30 frames of delay, so a request that had survived would have answered by now.
    m.f.frames(40);
    EXPECT_EQ(m.f.records("web").size(), 1u) << "the first document only: cancelled requests never answer";
}

}  // namespace

TEST(CrossPromotion, AListTooLongIsCutAndItsPicturesDownloadAFewAtATime) {
    Menu m;
    std::string doc = "[";
    for (int i = 0; i < 40; ++i) {
        std::string url = "https://cdn.example/" + std::to_string(i) + ".png";
        doc += (i ? "," : "") + game("Game " + std::to_string(i), "games.horde.g" + std::to_string(i), url, "");
        // Three frames per picture keep downloads overlapping, so the limit on simultaneous ones
        // is actually reached.
        m.web.answer(url, {200, horde::test::pngBytes(4, 4), "image/png", "", 3});
    }
    m.web.respond(kDataURL, doc + "]");
    // A short start, so that the count below begins while pictures are still being fetched.
    m.open(0.05);
    size_t most = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // Taken before each frame; the highest value over the 120 frames is the number that were
        // in flight together.
        most = std::max(most, WebSystem::current().pending());
        m.f.frames(1);
    }
    auto items = m.items();
    ASSERT_EQ(items.size(), CrossPromotionManager::kMaxItems);
    // Counting starts at 0, so the 32nd and last game kept is number 31.
    EXPECT_EQ(Menu::text(items.back()->GetComponent<GameItem>()->titleText), "Game 31");
    // Items that had to wait for a free download get their picture too.
    for (auto* item : items) EXPECT_TRUE(item->GetComponent<GameItem>()->image->sprite.texture.pixels);
    // Equality checks both sides: the limit is not exceeded, and it is used in full.
    EXPECT_EQ(most, static_cast<size_t>(GameItem::kMaxPictureDownloads));
    // One document and 32 pictures make 33 requests; the 8 dropped games ask for nothing.
    EXPECT_EQ(m.web.requested().size(), 1 + CrossPromotionManager::kMaxItems);
    auto warnings = m.f.logs(LogLevel::Warning);
    // One warning covers all the dropped games together.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("40 games; the first 32 are shown, 8 dropped"), std::string::npos) << warnings[0];
}
