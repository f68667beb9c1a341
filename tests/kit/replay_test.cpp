// Recordings: `horde play --record` writes a session as an input script, and `horde sim --input`
// plays it to the very same trace; a damaged recording is refused like any bad input script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/input_script.h"

namespace {

struct Outcome {
    // Stays -1 when the command could not be started or did not exit normally, which no real exit
    // code (0 to 255) can be confused with.
    int status = -1;
    std::string output;
};

/// A shell command's exit status and everything it printed.
Outcome runCommand(const std::string& commandLine) {
    Outcome r;
    // Error messages go to stderr, so it is merged into the pipe for the tests to search.
    const std::string command = commandLine + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
    // The pipe has been read to its end by now, so the child cannot be stuck writing to a full
    // one. The result is a wait status, not an exit code: the code has to be extracted, and exists
    // only if the process exited by itself.
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The shell splits the arguments at spaces, so paths passed in here must not contain any.
Outcome run(const std::string& args) { return runCommand(std::string(HORDE_BINARY) + " " + args); }

// Reads the bytes unchanged so that traces compare exactly; a file that cannot be opened gives an
// empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own temporary directory and removes it with everything in it afterwards.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/horde-replay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

}  // namespace

TEST_F(Recording, AnAutoplaySessionReplaysToTheSameTrace) {
    const Outcome played = run("play --headless --autoplay --minutes 0.75 --record " + path("session.json") +
                               " --trace " + path("played.jsonl"));
    ASSERT_EQ(played.status, 0) << played.output;
    // 0.75 minutes are 45 seconds, which at 60 frames a second makes 2700 frames.
    EXPECT_NE(played.output.find("autoplay: 2700 frames"), std::string::npos) << played.output;
    const Outcome replayed = run("sim --input " + path("session.json") + " --trace " + path("replayed.jsonl"));
    ASSERT_EQ(replayed.status, 0) << replayed.output;

    const std::string original = slurp(path("played.jsonl")), replay = slurp(path("replayed.jsonl"));
    // Two traces of a session in which nothing happened would match as well, so the session must
    // first be shown to have reached the wave mode and fired.
    EXPECT_NE(original.find(R"("kind":"scene","event":"loaded","index":2)"), std::string::npos)
        << "the bot clicked its way into the wave mode";
    EXPECT_NE(original.find(R"("kind":"spawn")"), std::string::npos) << "and fired";
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole traces.
    EXPECT_TRUE(original == replay) << "the replay's trace differs from the session's";
}

TEST_F(Recording, ADamagedRecordingIsRefusedWithTheFileAndThePlace) {
    ASSERT_EQ(run("play --headless --autoplay --minutes 0.2 --record " + path("session.json")).status, 0);
    const std::string good = slurp(path("session.json"));
    struct Case {
        const char* what;
        // The first case leaves valid JSON in which click is a number and the old text sits under
        // another key. The last one removes the second half of the file, so the error names a line
        // rather than a path into the document.
        std::string from, to;  // the first `from` becomes `to`
        const char* place;
    } cases[] = {
        {"a click on no object", R"("click":")", R"("click":7,"was":")", "/events/0/click"},
        {"a frame time out of range", "[0.016666666666666666", "[-1", "/frameTimes/0"},
        {"a cut-off file", good.substr(good.size() / 2), "", "line"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        // Without a match nothing would be damaged, and replace would throw on npos.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the command reads it.
        std::ofstream(path("damaged.json"), std::ios::binary) << text;
        const Outcome r = run("sim --input " + path("damaged.json"));
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(path("damaged.json") + ": "), std::string::npos) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.place), std::string::npos) << c.what << ": " << r.output;
    }
}

TEST(InputScript, PointerMotionKeepsItsSizeWhereOtherAxesStopAtOne) {
    // A window reports a fast flick of the mouse as "Mouse X" well beyond 1; its replay must turn
    // the camera as far.
    horde::InputScript script;
    std::string error;
    ASSERT_TRUE(horde::parseInputScript(R"([{"t": 0, "axis": "Mouse X", "value": 2.5},
        {"t": 0, "axis": "Mouse Y", "value": -40}, {"t": 0, "axis": "Horizontal", "value": 2.5}])",
                                        script, error))
        << error;
    EXPECT_FLOAT_EQ(script.events[0].number, 2.5f);
    EXPECT_FLOAT_EQ(script.events[1].number, -40);
    // Horizontal is cut from 2.5 to 1, while the two pointer axes above keep 2.5 and -40.
    EXPECT_FLOAT_EQ(script.events[2].number, 1);
}

TEST_F(Recording, ATerminatedSessionEndsCleanlyWithItsRecordingWritten) {
    for (const char* signal : {"TERM", "INT"}) {
        const std::string file = path(std::string("stopped-") + signal + ".json");
        // timeout sends the signal after 2 seconds, long before the 60 minutes are up. With
        // --preserve-status it returns the program's own exit status instead of 124, so 0 means
        // that the program handled the signal and finished normally.
        const Outcome stopped = runCommand(std::string("timeout --preserve-status -s ") + signal + " 2 " +
                                           HORDE_BINARY + " play --headless --autoplay --minutes 60 --record " + file);
        EXPECT_EQ(stopped.status, 0) << signal << ": " << stopped.output;
        EXPECT_NE(stopped.output.find("autoplay:"), std::string::npos) << "the summary is printed";
        horde::InputScript script;
        std::string error;
        EXPECT_TRUE(horde::parseInputScript(slurp(file), script, error)) << signal << ": " << error;
        // A script without any frames could parse too, so the recording must also hold the frames
        // played before the signal.
        EXPECT_FALSE(script.frameTimes.empty());
    }
}
