// `horde sim`: plays a scene headless at a fixed frame duration and traces what happens.
// The options, exit codes, input events and trace records are a contract: docs/sim.md.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/json_file.h"
#include "platform/engine/loggable_text.h"

using namespace horde;

// Printed as it stands by runSim. The limits and defaults it names are repeated in the option
// checks there and in RunOptions, so a change to one needs the same change here.
static const char* kSimHelp = R"(usage: horde sim [--scene INDEX|NAME|PATH] [--seconds S | --frames N] [--fps F]
                 [--seed N] [--input FILE] [--trace FILE|-] [--dump-at T[,T...]]
                 [--screen WxH] [--log] [--assets DIR] [--web DIR]

Plays a scene with no window at a fixed frame duration, deterministically: the same scene,
seed and input give the same trace, byte for byte. Frame n lasts 1/F s and ends at n/F s.

  --scene      scene table index, scene name, or a path to a scene document (default 0);
               a document's templates are looked up next to it first, then under assets/
  --seconds    play S seconds of unscaled time (frames x 1/F), even at time scale 0
  --frames     play N frames (default: 10 seconds' worth)
  --fps        frames a second (default 60)
  --seed       seed of the random generator (default 1)
  --input      input script: a JSON array of timed events, each applied at the start of
               the first frame whose unscaled time is at or after its "t":
                 {"t":1,"key":"F","down":true}        {"t":1,"button":"Fire1","down":true}
                 {"t":1,"axis":"Horizontal","value":1} {"t":1,"mouse":[640,360]}
                 {"t":1,"click":"/Canvas/StartButton"}
                 {"t":1,"call":"/Path","component":"Type","method":"Name"}
                   (one argument as "value", several as "args":[...]; objects
                   and components as a path or "#id")
                 {"t":1,"send":"/Path","message":"Name","value":25}
                 {"t":1,"set":"/Path","component":"Type","field":"Name","value":0}
                 {"t":1,"timescale":0}
                 {"t":1,"move":"/Path","position":[x,y,z],"rotation":[x,y,z]}
                 {"t":1,"activate":"/Path","active":false}
                 {"t":1,"enable":"/Path","component":"Type","enabled":false}
                 {"t":1,"animator":"/Path","bool"|"int"|"float":"Name","value":v}
                 {"t":1,"animator":"/Path","trigger":"Name"}
                 {"t":1,"animator":"/Path","layer":2,"weight":0.5}
               objects by path or by "#id"; pointer motion turns "Mouse X"/"Mouse Y"
               by 0.1 a pixel for its frame, as in the window
  --trace      write trace records (JSON Lines) to FILE, or - for standard output; each has
               frame, time (game), real (unscaled), kind: log, scene, ads, analytics, url,
               web, audio, text, active, spawn, destroy, timescale, dump; a scene's (or a
               script's) InterstitialSettings make interstitials slow, unavailable or failing
  --dump-at    add a dump record of every object at the end of the first frame at or after
               each of these unscaled times (0: the scene as it loaded)
  --screen     screen size in pixels (default 1280x720)
  --log        also print log lines to standard error
  --assets     the asset folder holding build.json (default: assets/ found from here)
  --web        answer web requests from the files of DIR (default: no network): an
               address's file is the address without "scheme://", each character other
               than a letter, digit, '.', '-' or '_' made '_' (https://promo.example/a/b.json
               -> promo.example_a_b.json); DIR/answers.json may set per file name
               {"status":404, "frames":30, "error":"...", "contentType":"..."}; an address
               with no file fails as an unknown host

Exit status: 0 after a normal run; 2, with one line on standard error, for bad arguments, a
bad scene document (file: /json/pointer: problem) or a bad input script. docs/sim.md has it all.
)";

// Limits that keep the frame count and the seed exact.
static constexpr double kMaxSeconds = 10000000;  // 10^7 s: at most 10^11 frames, at 10000 fps
// The error text for --frames spells this number out, so the two have to change together.
static constexpr double kMaxFrames = 1e9;
// Up to this value every whole number has a double of its own, which matters because the seed is
// read as a double before it becomes an integer.
static constexpr double kMaxSeed = 9007199254740992.0;  // 2^53

// Prints the message as a single line, since it may carry argument text or a file name, and
// returns the exit status so that a caller can report and leave in one statement.
static int bad(const std::string& message) {
    std::fprintf(stderr, "horde sim: %s\n", oneLineText(message).c_str());
    return 2;
}

// Accepts the text only if strtod consumes it to the end: "5s" stops at the s, and an empty string
// leaves `end` at the start. "inf", "nan" and an overflowing "1e999" are turned down by isfinite.
// `out` is written even on failure, so callers must look at the result first.
static bool parseNumber(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && std::isfinite(out);
}

// Expects argv to start at the first option, not at a program name. Options are checked first,
// then the input script is read, and the trace file is opened last, because opening it empties an
// existing one: a bad argument or script leaves an earlier trace untouched.
int runSim(int argc, char** argv) {
    RunOptions opt;
    std::string inputFile, traceFile;
    std::vector<double> dumpAt;
    bool framesGiven = false, secondsGiven = false;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves `i` past it, so the loop does not see it as an
        // option. It returns null at the end of the list. A value may begin with a dash, which is
        // what lets "--trace -" work.
        auto value = [&](const char*) -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        double num = 0;
        // Help ends the run at once with status 0, whatever options come after it.
        if (a == "--help" || a == "-h") {
            std::fputs(kSimHelp, stdout);
            return 0;
        } else if (a == "--log") {
            opt.echoLog = true;
        } else if (a == "--scene") {
            const char* v = value("--scene");
            if (!v || !*v) return bad("--scene needs an index, a name or a path");
            opt.scene = v;
            opt.sceneGiven = true;
        } else if (a == "--seconds") {
            const char* v = value("--seconds");
            // The null test has to stay first, as parseNumber hands the pointer to strtod. The
            // message casts the limit to int because std::to_string on a double would add six
            // decimals.
            if (!v || !parseNumber(v, num) || num < 0 || num > kMaxSeconds)
                return bad("--seconds needs a number in 0.." + std::to_string(static_cast<int>(kMaxSeconds)));
            opt.seconds = num;
            secondsGiven = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            // Comparing with floor() tells whole numbers by value, not by spelling: "1e3" passes
            // as 1000 and "2.5" does not. The range is checked before the cast to an integer.
            if (!v || !parseNumber(v, num) || num < 0 || num != std::floor(num) || num > kMaxFrames)
                return bad("--frames needs a whole number in 0..1000000000");
            opt.frames = static_cast<int64_t>(num);
            framesGiven = true;
        } else if (a == "--fps") {
            const char* v = value("--fps");
            // Zero must be refused because runHeadless divides by the frame rate to get the frame
            // duration.
            if (!v || !parseNumber(v, num) || num <= 0 || num > 10000) return bad("--fps needs a number in (0, 10000]");
            opt.fps = num;
            opt.fpsGiven = true;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v || !parseNumber(v, num) || num < 0 || num != std::floor(num) || num > kMaxSeed)
                return bad("--seed needs a whole number in 0..2^53");
            opt.seed = static_cast<uint64_t>(num);
            opt.seedGiven = true;
        } else if (a == "--input") {
            const char* v = value("--input");
            if (!v) return bad("--input needs a file");
            inputFile = v;
        } else if (a == "--trace") {
            const char* v = value("--trace");
            if (!v) return bad("--trace needs a file or -");
            traceFile = v;
        } else if (a == "--dump-at") {
            // Giving the option more than once adds to the times already collected.
            const char* v = value("--dump-at");
            if (!v) return bad("--dump-at needs times");
            std::string list = v;
            size_t start = 0;
            // For "1,2.5" the first pass reads "1" and moves `start` to 2, and the second reads
            // "2.5", finds no comma and stops. The comparison includes size() so that the empty
            // part after a trailing comma, as in "1,", is still read and refused.
            while (start <= list.size()) {
                size_t comma = list.find(',', start);
                std::string part = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!parseNumber(part.c_str(), num) || num < 0)
                    return bad("--dump-at needs times >= 0 separated by commas");
                dumpAt.push_back(num);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--screen") {
            const char* v = value("--screen");
            int w = 0, h = 0;
            char tail = 0;
            // The %c catches text after the height: "1280x720" converts two items, "1280x720p"
            // three and "1280" one, so just the first passes. Both sides must lie in 1..16384.
            if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
                return bad("--screen needs WxH, e.g. 1280x720");
            opt.screen = {static_cast<float>(w), static_cast<float>(h)};
        } else if (a == "--web") {
            const char* v = value("--web");
            if (!v || !*v) return bad("--web needs a folder");
            opt.webFolder = v;
        } else if (a == "--assets") {
            const char* v = value("--assets");
            if (!v) return bad("--assets needs a folder");
            opt.assetRoot = v;
        } else {
            return bad("unknown option '" + a + "' (see horde sim --help)");
        }
    }
    // Checked after the loop, so the order in which the two were given does not matter.
    if (framesGiven && secondsGiven) return bad("give --seconds or --frames, not both");

    InputScript script;
    // Without an input file the script stays empty and the options alone decide the run.
    if (!inputFile.empty()) {
        std::string text, error;
        if (!readTextFile(inputFile, text, error)) return bad(inputFile + ": " + error);
        if (!parseInputScript(text, script, error)) return bad(inputFile + ": " + error);
    }

    // Declared at this level because `traceOut` may point to it until the run is over. A null
    // `traceOut` means no trace is written.
    std::ofstream traceStream;
    std::ostream* traceOut = nullptr;
    if (traceFile == "-") {
        traceOut = &std::cout;
    } else if (!traceFile.empty()) {
        // Binary mode keeps line ends as written, where text mode could change them on some
        // platforms and break the byte for byte promise.
        traceStream.open(traceFile, std::ios::binary);
        if (!traceStream) return bad(traceFile + ": cannot write the trace");
        traceOut = &traceStream;
    }
    // Passed on in the order typed; runHeadless sorts its own copy.
    opt.dumpAt = dumpAt;
    std::string error;
    int rc = runHeadless(opt, script, traceOut, error);
    if (rc != 0) return bad(error);
    // Closing can fail even after runHeadless has flushed the stream, and then sets its fail
    // state, hence the second check. Standard output is not closed here.
    if (traceStream.is_open()) {
        traceStream.close();
        if (!traceStream) return bad(traceFile + ": the trace could not be written (disk full?)");
    }
    return 0;
}
