// Test documents built from a base entry and overrides: documents refuse a key given twice, so
// an override replaces the base's member instead of following it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/json_file.h"

namespace horde::test {

/// The members of `base` (key and JSON text, in order) that `overrides` does not name, then
/// `overrides` itself (members as in a JSON object, comma first: `, "a": 1, "b": 2`).
inline std::string membersWith(const std::vector<std::pair<std::string, std::string>>& base,
                               const std::string& overrides) {
    Value named;
    std::string error;
    if (!overrides.empty()) parseJson("{" + overrides.substr(overrides.find(',') + 1) + "}", named, error);
    std::string out;
    for (const auto& [key, json] : base)
        if (!named.find(key)) out += (out.empty() ? "\"" : ", \"") + key + "\": " + json;
    return out + overrides;
}

}  // namespace horde::test
