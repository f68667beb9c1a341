// libFuzzer target: any bytes as a soldier state-graph document. Each parse gives a graph or
// one clear error line naming the file; a graph that parses has its initial state and every
// transition's states linked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/soldier_ai.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto graph = horde::ParseStateGraph(text, "fuzz.json", error);
    if (!graph) {
        if (error.rfind("fuzz.json: ", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (!graph->initialState) __builtin_trap();
    for (const auto& state : graph->states)
        for (const auto& t : state->transitions)
            if (!t.decision || !t.trueState || !t.falseState) __builtin_trap();
    return 0;
}
