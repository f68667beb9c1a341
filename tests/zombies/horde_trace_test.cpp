// Determinism of a crowd: a fixed 200-zombie scene (walls, walkers and runners, some unaware,
// noises, damage and deaths) played through `horde sim` gives the very trace it gave when its
// hash was recorded. Work on the crowd's hot path must keep every record, dump included, byte
// for byte; a change that means to alter the trace records the new hash here and says why.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;
namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(HORDE_SOURCE_DIR) + "/tests/zombies/data";

// The run's trace hash (FNV-1a, 64 bits) and its size, as the build before the crowd work gave
// them (recorded again whenever the dump itself gains members, from a build of main; last for
// the run's `settings`, the trace otherwise unchanged byte for byte).
constexpr uint64_t kTraceHash = 12458050696539490934ull;
constexpr size_t kTraceBytes = 9417276;

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

TEST(HordeTrace, TheTwoHundredZombieSceneGivesItsRecordedTrace) {
    fs::path dir = fs::temp_directory_path() / ("horde_trace_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    SimRun r = runSim({"--scene", kData + "/horde_200.json", "--seconds", "12", "--input",
                       kData + "/horde_200_input.json", "--dump-at", "3,8,11.9", "--trace", "-"},
                      dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // The scene does what it is there for: zombies die, and nothing goes wrong.
    size_t deaths = 0;
    for (const Value& e : r.records("log")) {
        EXPECT_NE(e.find("level")->asString(), "error") << e.find("text")->asString();
        if (e.find("text")->asString().rfind("Death called for ", 0) == 0) ++deaths;
    }
    EXPECT_GT(deaths, 0u);
    EXPECT_EQ(r.records("dump").size(), 3u);
    const uint64_t hash = fnv1a(r.out);
    if (hash != kTraceHash || r.out.size() != kTraceBytes) {
        fs::path kept = fs::temp_directory_path() / "horde_200_trace.jsonl";
        std::ofstream(kept) << r.out;
        ADD_FAILURE() << "the trace changed: hash " << hash << ", " << r.out.size() << " bytes (recorded " << kTraceHash
                      << ", " << kTraceBytes << "); it is kept in " << kept.string();
    }
    fs::remove_all(dir);
}
