// The game in the window, driven by input scripts (`horde play --input`): what the window adds
// to the headless game, such as handing addresses to the desktop's opener.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "picture.h"

using namespace horde::test;

namespace {
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(WindowPlay, RateAndMoreGamesStartTheDesktopsOpenerWithTheAddressAsItsOneArgument) {
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("horde_opener_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string calls = (dir / "calls.txt").string();
    {
        std::ofstream stub(dir / "xdg-open");  // records its argument vector, one line each
        stub << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << calls << "'; done\necho --- >> '"
             << calls << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string script = (dir / "input.json").string();
    std::ofstream(script) << R"([{"t":0.2,"click":"/Canvas/RateButton"},{"t":0.3,"click":"/Canvas/MoreGamesButton"}])";

    std::string output;
    const std::string shot = (dir / "menu.png").string();
    ASSERT_EQ(playForScreenshot("--scene 1 --frames 40 --fps 60 --input " + script, shot, output,
                                "PATH='" + dir.string() + "':\"$PATH\""),
              0)
        << output;
    auto finished = [&] {  // the opener is started, not awaited
        const std::string text = slurp(calls);
        return text.find("---\n") != text.rfind("---\n");
    };
    for (int i = 0; i < 50 && !finished(); ++i) usleep(100000);
    EXPECT_EQ(slurp(calls),
              "https://store.example/store/apps/details?id=games.horde.survival\n---\n"
              "https://store.example/store/apps/developer?id=Horde+Games\n---\n");
    fs::remove_all(dir);
}
