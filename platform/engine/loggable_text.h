// Text from outside (a document, a script, a download) made safe to write to the log, a trace
// or a terminal: well-formed UTF-8 without control characters, at most `maxBytes` long. Text
// that is already so comes back unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace horde {

inline constexpr size_t kMaxLoggedBytes = 16 * 1024;

/// Control characters and bytes that are not UTF-8 become \xNN; text beyond `maxBytes` is cut
/// at a character boundary and ended with " ... (N bytes in all)".
/// Line breaks and tabs stay (a downloaded document logged whole).
std::string loggableText(std::string_view text, size_t maxBytes = kMaxLoggedBytes);
/// The same with line breaks and tabs escaped too, so that a message stays one line however
/// its quoted input reads (every log line, every error the runner prints).
std::string oneLineText(std::string_view text, size_t maxBytes = kMaxLoggedBytes);

}  // namespace horde
