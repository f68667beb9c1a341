// Reading JSON documents into Values, with a nesting limit so that hostile input cannot
// exhaust the stack.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/value.h"

namespace horde {

inline constexpr int kMaxJsonDepth = 64;

/// Parses `text`; on failure returns false with `error` saying where (line and column) and why.
bool parseJson(std::string_view text, Value& out, std::string& error);
/// Reads a whole file; false with `error` set when it cannot be read.
bool readTextFile(const std::string& path, std::string& out, std::string& error);

}  // namespace horde
