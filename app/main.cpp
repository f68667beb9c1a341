/*
 * Picks a subcommand from the first argument and hands the remaining ones to its runner, whose
 * return value becomes the process's exit status; with no argument it starts the game.
 */
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/engine/huge_pages.h"
#include "platform/engine/loggable_text.h"

int runSim(int argc, char** argv);
int runPlay(int argc, char** argv);
int runTypes(int argc, char** argv);

static void usage() {
    std::puts(
        "usage: horde play [options]   the game (see horde play --help)\n"
        "       horde sim [options]    the headless runner (see horde sim --help)\n"
        "       horde types [NAME...]  the types scene documents may name (see horde types --help)");
}

int main(int argc, char** argv) {
    horde::preferHugePages();
    if (argc < 2) return runPlay(argc - 1, argv + 1);
    std::string_view cmd = argv[1];
    // Two entries are dropped, the program name and the subcommand, so a runner's argv[0] is
    // already its first option.
    if (cmd == "sim") return runSim(argc - 2, argv + 2);
    if (cmd == "play") return runPlay(argc - 2, argv + 2);
    if (cmd == "types") return runTypes(argc - 2, argv + 2);
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        usage();
        return 0;
    }
    std::fprintf(stderr, "horde: unknown command '%s'\n", horde::oneLineText(argv[1]).c_str());
    usage();
    // Status 2 means a usage error, while asking for help returns 0.
    return 2;
}
