// Runs the built `horde sim` with arguments and reads back what it wrote: exit status,
// standard error, and the trace it printed on standard output.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/json_file.h"
#include "platform/engine/value.h"

namespace horde::test {

struct SimRun {
    int code = -1;
    std::string out, err;
    /// Trace records of one kind (all when empty), parsed from standard output.
    std::vector<Value> records(const std::string& kind = "") const {
        std::vector<Value> found;
        std::istringstream in(out);
        std::string line, error;
        while (std::getline(in, line)) {
            Value v;
            EXPECT_TRUE(parseJson(line, v, error)) << line;
            if (kind.empty() || v.find("kind")->asString() == kind) found.push_back(v);
        }
        return found;
    }
    std::vector<std::string> logTexts() const {
        std::vector<std::string> texts;
        for (auto& r : records("log")) texts.push_back(r.find("text")->asString());
        return texts;
    }
};

/// The text quoted for the shell.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// `horde COMMAND ARGS`, its output kept in files under `dir`.
inline SimRun runHorde(const std::string& command, const std::vector<std::string>& args,
                       const std::filesystem::path& dir) {
    std::string cmd = shellQuote(HORDE_BINARY) + " " + command;
    for (auto& a : args) cmd += " " + shellQuote(a);
    std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    cmd += " >" + shellQuote(out) + " 2>" + shellQuote(err);
    SimRun r;
    int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string error;
    readTextFile(out, r.out, error);
    readTextFile(err, r.err, error);
    return r;
}

/// `horde sim ARGS`, its output kept in files under `dir`.
inline SimRun runSim(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    return runHorde("sim", args, dir);
}

/// A test that runs `horde` in a scratch folder of its own and writes its inputs there.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("horde_sim_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// Writes `text` to `name` in the scratch folder (folders made as needed); returns its path.
    std::string file(const std::string& name, const std::string& text) {
        std::filesystem::path path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    SimRun sim(const std::vector<std::string>& args) { return horde("sim", args); }
    SimRun horde(const std::string& command, const std::vector<std::string>& args) {
        return runHorde(command, args, dir_);
    }
    std::filesystem::path dir_;
};

}  // namespace horde::test
