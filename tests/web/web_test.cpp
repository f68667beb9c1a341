// The web platform: pictures, record documents, loggable text, addresses, and requests through
// the canned-answer table and through libcurl against a local HTTP server.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/web.h"
#include "support/pictures.h"
#include "support/scene_fixture.h"

// Checks the web platform from plain functions up to real transfers. Picture decoding, record
// parsing, log text and address checks work on inputs held in memory. Request tests use a
// SceneFixture because answers arrive as frames are played: await() sends a request and plays
// frames until its Async is done. They first install a transport, either FakeWeb with prepared
// answers or the network one, which talks to a Python server that LocalServer starts as a child
// process. A request has to stay alive while it is awaited, since destroying it cancels the
// transfer.
extern char** environ;

namespace horde {

/// A record with every kind of field the promotion document uses and one it does not.
struct ListedThing {
    HORDE_RECORD_DECL(ListedThing)
    std::string name = "unnamed";
    // A default other than zero lets a test tell a missing member that kept its default from one
    // that was zeroed.
    int count = 1;
    bool featured = false;
};

// Ties each JSON member name to the field it fills. Members without an entry here are passed over
// on reading; a listed one with the wrong JSON type fails the document.
HORDE_RECORD(ListedThing) {
    r.field("name", &ListedThing::name);
    r.field("count", &ListedThing::count);
    r.field("featured", &ListedThing::featured);
}

}  // namespace horde

using namespace horde;
using horde::test::SceneFixture;

namespace {

// --- Pictures ----------------------------------------------------------------------------

TEST(Pictures, PngAndJpegDecodeToRgbaRowsFromTheTop) {
    Texture2D t;
    std::string error;
    // The four channel values differ, so swapped channels or a lost alpha show up in the first
    // pixel.
    ASSERT_TRUE(decodeImage(horde::test::pngBytes(5, 3, {10, 20, 30, 128}), t, error)) << error;
    EXPECT_EQ(t.width, 5);
    EXPECT_EQ(t.height, 3);
    ASSERT_EQ(t.pixels->size(), 5u * 3u * 4u);
    EXPECT_EQ((*t.pixels)[0], 10);
    EXPECT_EQ((*t.pixels)[1], 20);
    EXPECT_EQ((*t.pixels)[2], 30);
    EXPECT_EQ((*t.pixels)[3], 128);

    Texture2D j;
    // Neither 17 nor 9 is a multiple of the 8-pixel JPEG block, so the decoder has to cut padding
    // away. JPEG is lossy, hence the tolerance of 3, and carries no alpha here, so the fourth byte
    // comes out as 255.
    ASSERT_TRUE(decodeImage(horde::test::jpegBytes(17, 9, {200, 100, 50, 255}), j, error)) << error;
    EXPECT_EQ(j.width, 17);
    EXPECT_EQ(j.height, 9);
    ASSERT_EQ(j.pixels->size(), 17u * 9u * 4u);
    EXPECT_NEAR((*j.pixels)[0], 200, 3);
    EXPECT_NEAR((*j.pixels)[1], 100, 3);
    EXPECT_EQ((*j.pixels)[3], 255);
}

TEST(Pictures, AnythingElseIsRefusedWithAReason) {
    std::string png = horde::test::pngBytes(8, 8), jpeg = horde::test::jpegBytes(8, 8);
    std::string wrongCrc = png;
    // Byte 20 follows the 8-byte signature, the chunk's length and type, and the 4-byte width, so
    // it is the high byte of the height. Changing it also makes the checksum wrong.
    wrongCrc[20] ^= 0x55;  // inside the header chunk
    // The scan case adds kMaxJpegScans copies to a picture that already has scans and so ends
    // above the limit. The last two are one pixel too large in a single direction, once for each
    // format.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "<html>not a picture</html>"},
        {"png signature only", png.substr(0, 8)},
        {"png cut short", png.substr(0, png.size() / 2)},
        {"png header damaged", wrongCrc},
        {"jpeg cut in the header", jpeg.substr(0, 20)},
        {"jpeg of too many scans",
         horde::test::withLastScanRepeated(horde::test::jpegBytes(64, 64, {1, 2, 3, 255}, true), kMaxJpegScans)},
        {"too wide", horde::test::pngBytes(kMaxPictureSide + 1, 1)},
        {"too tall", horde::test::jpegBytes(1, kMaxPictureSide + 1)},
    };
    for (const auto& [why, bytes] : cases) {
        SCOPED_TRACE(why);
        Texture2D t;
        std::string error;
        EXPECT_FALSE(decodeImage(bytes, t, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(t.pixels);
    }
    Texture2D edge;
    std::string error;
    EXPECT_TRUE(decodeImage(horde::test::pngBytes(kMaxPictureSide, 1), edge, error)) << error;
    std::string progressive = horde::test::jpegBytes(64, 64, {1, 2, 3, 255}, true);
    EXPECT_TRUE(decodeImage(progressive, edge, error)) << error;
    // Four extra scans are accepted, which shows that the refusal above comes from their number
    // and not from repetition itself.
    EXPECT_TRUE(decodeImage(horde::test::withLastScanRepeated(progressive, 4), edge, error)) << error;
}

TEST(Pictures, AJpegCutBeforeItsFirstScanIsCalledTruncated) {
    std::string jpeg = horde::test::jpegBytes(16, 16);
    size_t firstScan = jpeg.find("\xff\xda");
    ASSERT_NE(firstScan, std::string::npos);
    // FF DA is the start-of-scan marker. The cuts fall just after the two-byte file start, within
    // the headers, right before the marker, and behind the marker and its length field, so no
    // picture data has begun in any of them.
    for (size_t cut : {size_t(3), size_t(20), firstScan / 2, firstScan, firstScan + 4}) {
        SCOPED_TRACE(cut);
        Texture2D t;
        std::string error;
        EXPECT_FALSE(decodeImage(jpeg.substr(0, cut), t, error));
        EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    }
}

// --- Record documents --------------------------------------------------------------------

TEST(JsonRecords, ElementsBecomeRecordsInOrderSkippingOtherMembers) {
    std::vector<ListedThing> things;
    std::string error;
    // The nested "extra" has no field and is skipped whole. An empty object still yields a record,
    // so three come out.
    ASSERT_TRUE(
        Json::ReadRecords(R"([{"name":"a","count":3,"extra":{"deep":[1,2]}}, {"featured":true}, {}])", things, error))
        << error;
    ASSERT_EQ(things.size(), 3u);
    EXPECT_EQ(things[0].name, "a");
    EXPECT_EQ(things[0].count, 3);
    EXPECT_EQ(things[1].name, "unnamed") << "missing members keep their defaults";
    EXPECT_TRUE(things[1].featured);
    EXPECT_EQ(things[2].count, 1);
}

TEST(JsonRecords, WhatIsNotSuchAnArrayIsAnErrorWithItsPlaceAndLeavesTheOutputAlone) {
    // The place is a path with elements counted from 0: /1/name is the name in the second element.
    // 1.5 is not whole, whereas 1e300 is whole but does not fit an int. A hundred opening brackets
    // hit the depth limit before their missing ends matter.
    const std::pair<std::string, std::string> cases[] = {
        {"{}", "/: expected an array"},
        {"[1]", "/0: expected an object"},
        {R"([{"name":"a"},{"name":2}])", "/1/name: expected a string"},
        {R"([{"count":1.5}])", "/0/count: expected a whole number"},
        {R"([{"count":1e300}])", "/0/count: number out of range"},
        {R"([{"featured":"yes"}])", "/0/featured: expected true or false"},
        {std::string(100, '['), "nested deeper"},
        {"[", "invalid JSON"},
    };
    for (const auto& [doc, expected] : cases) {
        SCOPED_TRACE(doc);
        // Two records put in beforehand show whether the output was touched. In the third case the
        // first element is valid, so records must not reach the output until the whole document
        // has been read.
        std::vector<ListedThing> things(2);
        std::string error;
        EXPECT_FALSE(Json::ReadRecords(doc, things, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(things.size(), 2u);
    }
}

// --- Loggable text -----------------------------------------------------------------------

TEST(LoggableText, PlainTextIsUnchangedControlsAndBadBytesAreEscapedLongTextIsCut) {
    std::string plain = "[{\"title\": \"Caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\xa7\x9f\"}]\r\n\t";
    EXPECT_EQ(loggableText(plain), plain);
    EXPECT_EQ(loggableText("a\x1b[2Jb"), "a\\x1b[2Jb");
    // FF occurs nowhere in UTF-8, and C3 opens a two-byte character whose second byte is missing.
    EXPECT_EQ(loggableText("x\xff\xc3"), "x\\xff\\xc3");
    EXPECT_EQ(loggableText("\xed\xa0\x80"), "\\xed\\xa0\\x80") << "surrogates are not UTF-8";
    // These three bytes would decode to 2F, a slash, for which one byte is enough.
    EXPECT_EQ(loggableText("\xe0\x80\xaf"), "\\xe0\\x80\\xaf") << "overlong forms are not UTF-8";
    EXPECT_EQ(loggableText("abcdef", 4), "abcd ... (6 bytes in all)");
    // The é fills bytes 3 and 4, so a limit of 3 would split it and the cut moves back to 2.
    EXPECT_EQ(loggableText("ab\xc3\xa9", 3), "ab ... (4 bytes in all)") << "cut between characters";
}

// --- Addresses ---------------------------------------------------------------------------

TEST(WebAddresses, OnlyHttpAndHttpsWithAHostAreSent) {
    // The scheme is matched in either case and needs a host after it; spaces and line breaks are
    // refused. The last address exceeds the length limit by its 22-character prefix.
    const std::pair<std::string, bool> cases[] = {
        {"https://promo.example/horde/games.json", true},
        {"HTTP://promo.example", true},
        {"http://127.0.0.1:8080/a?b=c", true},
        {"file:///etc/passwd", false},
        {"ftp://promo.example/x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://promo.example/a b", false},
        {"https://promo.example/\n", false},
        {"", false},
        {"promo.example/games.json", false},
        {"https://promo.example/" + std::string(WebSystem::kMaxUrlLength, 'a'), false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(WebSystem::isWebAddress(url), ok) << url.substr(0, 80);
}

// --- Requests ----------------------------------------------------------------------------

/// Plays frames until the request is answered (or a few seconds of real time have passed).
WebResponse await(SceneFixture& f, WebRequest& request, double seconds = 10) {
    Async<WebResponse> result = request.SendWebRequest();
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!result.done() && std::chrono::steady_clock::now() < until) {
        f.frames(1);
        // The short sleep gives a real server time to answer without spinning the loop.
        if (!result.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // ASSERT works only in functions that return void. After a timeout the caller gets an empty
    // response, because the result may be taken only when it is there.
    EXPECT_TRUE(result.done()) << "no answer from " << request.url();
    return result.done() ? result.await_resume() : WebResponse{};
}

TEST(WebRequests, AnswersBecomeResponsesByStatusAndBody) {
    SceneFixture f;
    FakeWeb& web = WebSystem::current().setTransport(std::make_unique<FakeWeb>());
    web.respond("https://a.example/ok", "hello");
    web.respond("https://a.example/missing", "nope", 404);
    web.respond("https://a.example/moved", "", 301);
    web.fail("https://a.example/down", "could not connect");
    web.respond("https://a.example/pic", horde::test::pngBytes(3, 2));
    // One byte over the limit. Here that is a DataProcessingError with status 200; the network
    // transport reports a body beyond its limit as a ConnectionError instead.
    web.respond("https://a.example/big", std::string(WebRequest::kMaxTextBytes + 1, 'x'));

    struct Case {
        std::string url;
        WebRequest::Body body;
        WebResult result;
        long status;
    };
    // Status 0 means that no HTTP answer came. The table does not follow the 301, so it counts as
    // an error, and the text of /ok requested as a texture fails in decoding despite its status
    // 200.
    const Case cases[] = {
        {"https://a.example/ok", WebRequest::Body::Text, WebResult::Success, 200},
        {"https://a.example/missing", WebRequest::Body::Text, WebResult::ProtocolError, 404},
        {"https://a.example/moved", WebRequest::Body::Text, WebResult::ProtocolError, 301},
        {"https://a.example/down", WebRequest::Body::Text, WebResult::ConnectionError, 0},
        {"https://unknown.example/", WebRequest::Body::Text, WebResult::ConnectionError, 0},
        {"file:///etc/passwd", WebRequest::Body::Text, WebResult::ConnectionError, 0},
        {"https://a.example/pic", WebRequest::Body::Texture, WebResult::Success, 200},
        {"https://a.example/ok", WebRequest::Body::Texture, WebResult::DataProcessingError, 200},
        {"https://a.example/big", WebRequest::Body::Text, WebResult::DataProcessingError, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebRequest request = c.body == WebRequest::Body::Text ? WebRequest::Get(c.url) : WebRequest::GetTexture(c.url);
        WebResponse r = await(f, request);
        EXPECT_EQ(r.result, c.result) << r.error;
        EXPECT_EQ(r.responseCode, c.status);
        EXPECT_EQ(r.ok(), r.error.empty());
    }
    EXPECT_EQ(web.requested().size(), std::size(cases) - 1) << "the file address never reaches the transport";
    WebRequest ok = WebRequest::Get("https://a.example/ok");
    EXPECT_EQ(await(f, ok).text, "hello");
    WebRequest pic = WebRequest::GetTexture("https://a.example/pic");
    WebResponse picture = await(f, pic);
    EXPECT_EQ(picture.texture.width, 3);
    EXPECT_EQ(picture.texture.name, "https://a.example/pic");
}

TEST(WebRequests, ARequestLetGoOfIsCancelledAndNeverAnswers) {
    SceneFixture f;
    FakeWeb& web = WebSystem::current().setTransport(std::make_unique<FakeWeb>());
    FakeWeb::Answer slow;
    slow.body = "late";
    slow.frames = 5;
    web.answer("https://a.example/slow", slow);
    Async<WebResponse> result;
    {
        WebRequest request = WebRequest::Get("https://a.example/slow");
        // The Async outlives the request: the end of the block destroys the request, which takes
        // the transfer out of pending.
        result = request.SendWebRequest();
        f.frames(1);
        EXPECT_EQ(WebSystem::current().pending(), 1u);
    }
    EXPECT_EQ(WebSystem::current().pending(), 0u);
    // Ten frames are twice the delay, so an answer that was merely late would have arrived.
    f.frames(10);
    EXPECT_FALSE(result.done());
    EXPECT_TRUE(f.records("web").empty());

    // Moving a request hands the transfer over; sending twice sends once.
    WebRequest a = WebRequest::Get("https://a.example/slow");
    a.SendWebRequest();
    a.SendWebRequest();
    WebRequest b = std::move(a);
    EXPECT_EQ(WebSystem::current().pending(), 1u);
    EXPECT_EQ(await(f, b).text, "late");
    // One request was cancelled above and one was shared by a, its second send and the send inside
    // await.
    EXPECT_EQ(web.requested().size(), 2u);
}

// --- libcurl against a local server ------------------------------------------------------

/// A Python HTTP server on loopback serving a folder, with two redirecting paths of its own.
class LocalServer {
public:
    explicit LocalServer(const std::string& root) {
        // Port 0 makes the system pick a free port. It is printed once the socket is listening, so
        // a client can connect as soon as the number is read; the flush is needed because output
        // to a pipe is buffered. /loop redirects to itself.
        static const char* script = R"(
import http.server, os, sys
os.chdir(sys.argv[1])
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path in ('/to-file', '/loop'):
            self.send_response(302)
            self.send_header('Location', 'file:///etc/passwd' if self.path == '/to-file' else '/loop')
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        super().do_GET()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string python = "python3", dash = "-c", code = script, dir = root;
        char* argv[] = {python.data(), dash.data(), code.data(), dir.data(), nullptr};
        // posix_spawnp returns an error number on failure and leaves the pid unspecified, hence
        // the reset to 0. The child inherits this process's environment through the last argument.
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's write end has to be closed before reading; otherwise a child that dies
        // without printing would leave fscanf waiting for an end of file.
        close(out[1]);
        if (pid_ > 0) {
            FILE* in = fdopen(out[0], "r");
            if (in && std::fscanf(in, "%d", &port_) != 1) port_ = 0;
            if (in) std::fclose(in);
        } else {
            close(out[0]);
        }
    }
    ~LocalServer() {
        // The check matters because kill with pid 0 would signal the whole process group, the test
        // included.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    int port() const { return port_; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    pid_t pid_ = 0;
    int port_ = 0;
};

TEST(NetworkTransport, FetchesFromALocalServerFollowingRedirectsWithinLimits) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("horde_web_" + std::to_string(getpid()));
    fs::create_directories(root / "sub");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the server starts.
    std::ofstream(root / "doc.json") << R"([{"title":"Dead Road"}])";
    std::ofstream(root / "sub" / "index.html") << "inside";
    std::ofstream(root / "pic.png", std::ios::binary) << horde::test::pngBytes(20, 10);
    std::ofstream(root / "big.bin", std::ios::binary) << std::string(WebRequest::kMaxTextBytes + 10, 'b');
    LocalServer server(root.string());
    if (server.port() <= 0) {
        // GTEST_SKIP returns from the test, so the folder has to be removed first.
        fs::remove_all(root);
        GTEST_SKIP() << "python3 could not serve on loopback";
    }

    SceneFixture f;
    WebSystem::current().setTransport(makeNetworkTransport());
    auto get = [&](const std::string& url) {
        WebRequest r = WebRequest::Get(url);
        return await(f, r);
    };
    WebResponse doc = get(server.url("/doc.json"));
    EXPECT_EQ(doc.result, WebResult::Success) << doc.error;
    EXPECT_EQ(doc.text, R"([{"title":"Dead Road"}])");

    WebRequest pic = WebRequest::GetTexture(server.url("/pic.png"));
    WebResponse picture = await(f, pic);
    EXPECT_EQ(picture.result, WebResult::Success) << picture.error;
    EXPECT_EQ(picture.texture.width, 20);
    EXPECT_EQ(picture.texture.height, 10);

    EXPECT_EQ(get(server.url("/sub")).text, "inside") << "the server's redirect to /sub/ is followed";
    WebResponse missing = get(server.url("/missing"));
    EXPECT_EQ(missing.result, WebResult::ProtocolError);
    EXPECT_EQ(missing.responseCode, 404);

    // These fail inside the transport, hence ConnectionError where the 404 above was a
    // ProtocolError. The address of /to-file is itself plain http; only its redirect names a file,
    // so the transport has to restrict redirect targets too. /big.bin is ten bytes over the text
    // limit.
    const std::pair<const char*, std::string> refused[] = {
        {"redirect to a file", server.url("/to-file")},
        {"endless redirects", server.url("/loop")},
        {"body beyond the limit", server.url("/big.bin")},
        {"https to a plain server", server.url("/doc.json", "https")},
    };
    for (const auto& [why, url] : refused) {
        SCOPED_TRACE(why);
        WebResponse r = get(url);
        EXPECT_EQ(r.result, WebResult::ConnectionError);
        EXPECT_FALSE(r.error.empty());
        // A body that was broken off is not passed on in part.
        EXPECT_TRUE(r.text.empty());
    }
    fs::remove_all(root);
}

}  // namespace
