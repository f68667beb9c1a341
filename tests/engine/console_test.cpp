// The console echo of the log: runs of one line collapse into a count, and a line that would not
// say where it comes from names its source there (traces keep the text as it was logged).
#include <gtest/gtest.h>

#include <algorithm>

#include <iostream>
#include <sstream>

#include "platform/engine.h"

using namespace horde;

namespace {
class ConsoleSource : public Component {
    HORDE_COMPONENT(ConsoleSource)
};
HORDE_REGISTER(ConsoleSource, Component) {}

/// Standard error captured for the life of the object.
struct CapturedStderr {
    std::ostringstream text;
    std::streambuf* old = std::cerr.rdbuf(text.rdbuf());
    ~CapturedStderr() { std::cerr.rdbuf(old); }
};
}  // namespace

TEST(Console, RepeatedLinesCollapseAndBareLinesNameTheirSource) {
    CapturedStderr err;
    {
        WorldOptions o;
        o.echoLog = o.collapseEcho = true;
        World world(o);
        GameObject* go = world.CreateGameObject("Manager");
        ConsoleSource* source = go->AddComponent<ConsoleSource>();
        for (int i = 0; i < 120; ++i) world.log(LogLevel::Info, "Death called for Zombie");
        world.log(LogLevel::Info, "13", source);
        world.log(LogLevel::Warning, "once");
        world.log(LogLevel::Warning, "twice");
        world.log(LogLevel::Warning, "twice");
        for (int visit = 0; visit < 3; ++visit) {  // a failing download on each menu visit
            world.log(LogLevel::Error, "Failed to download");
            world.log(LogLevel::Info, "Menu");
        }
        EXPECT_EQ(world.logLines()[120].text, "13") << "captured lines keep the text";
        EXPECT_EQ(std::count_if(world.logLines().begin(), world.logLines().end(),
                                [](const auto& l) { return l.level == LogLevel::Error; }),
                  3)
            << "and the log keeps every one";
    }
    EXPECT_EQ(err.text.str(),
              "[info] Death called for Zombie\n"
              "[info] Death called for Zombie (repeated 119 times)\n"
              "[info] ConsoleSource: 13\n"
              "[warning] once\n"
              "[warning] twice\n"
              "[warning] twice (repeated 1 time)\n"
              "[error] Failed to download\n"
              "[info] Menu\n"
              "[info] Menu (repeated 2 times)\n");
}
