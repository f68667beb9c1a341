// Ten minutes of game time with the autoplay bot at the controls, in the sanitizer build: no
// error logged, nothing leaked, no undefined behaviour. Run alone with `ctest -L soak` in
// build/asan.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "platform/engine/sanitizer.h"

TEST(Soak, TenMinutesOfAutoplayLogNoErrorAndLeakNothing) {
    if (!horde::kAddressSanitized)
        GTEST_SKIP() << "the soak runs in the sanitizer build (./horde test, or ctest -L soak in build/asan)";
    // Leak checks on whatever the environment says: the suite asks for them.
    const std::string command = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=1\" ") + HORDE_BINARY +
                                " play --headless --autoplay --minutes 10 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("autoplay: 36000 frames, 600.0 s of game time"), std::string::npos) << output;
    // The only errors allowed are the game's own messages (headless, the menu's cross-promotion
    // list cannot be fetched).
    const std::set<std::string> own = {"Failed to download crosspromo data"};
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "horde: error: ";
        if (line.rfind(prefix, 0) == 0) {
            EXPECT_TRUE(own.count(line.substr(prefix.size()))) << line;
        }
    }
    for (const char* bad : {"LeakSanitizer", "AddressSanitizer", "runtime error"})
        EXPECT_EQ(output.find(bad), std::string::npos) << bad << "\n" << output;
}
