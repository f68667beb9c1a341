// `horde play`: the game. Until the window lands it plays the start-up scene headless and
// prints its log.
#include <cstdio>
#include <string>

#include "app/runner.h"

using namespace horde;

int runPlay(int argc, char** argv) {
    RunOptions opt;
    opt.echoLog = true;
    opt.seconds = 8.0;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::puts("usage: horde play [--scene S] [--seconds S]");
            return 0;
        } else if (a == "--scene" && i + 1 < argc) {
            opt.scene = argv[++i];
        } else if (a == "--seconds" && i + 1 < argc) {
            opt.seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "horde play: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    std::string error;
    InputScript none;
    if (runHeadless(opt, none, nullptr, error) != 0) {
        std::fprintf(stderr, "horde play: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
