// Reading JSON documents into Values, with a nesting limit so that hostile input cannot
// exhaust the stack.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/value.h"

namespace horde {

inline constexpr int kMaxJsonDepth = 64;
/// Values (numbers, strings, arrays, objects…) one document may hold: with the file-size cap
/// this bounds the memory a document takes, whatever its shape (docs/scene-format.md). Input
/// scripts may hold the most (an hour's recording); scene and template documents far fewer.
inline constexpr size_t kMaxJsonValues = 1000000;
inline constexpr size_t kMaxSceneValues = 250000;
/// Largest document or script read from disk.
inline constexpr size_t kMaxDocumentBytes = 64u << 20;

/// Parses `text`; on failure returns false with `error` saying where (line and column) and why.
/// Refused besides malformed JSON: a NUL byte, a key repeated within one object, more than
/// `maxValues` values, nesting deeper than kMaxJsonDepth.
bool parseJson(std::string_view text, Value& out, std::string& error, size_t maxValues = kMaxJsonValues);
/// Reads a whole regular file of at most `maxBytes`; false with `error` set when it cannot be
/// read, is not a regular file (a FIFO, a device) or is larger.
bool readTextFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes = kMaxDocumentBytes);

}  // namespace horde
