// Text from outside (a downloaded document) made safe to write to the log: well-formed UTF-8
// without control characters (line breaks and tabs stay), at most `maxBytes` long. Text that
// is already so comes back unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace horde {

inline constexpr size_t kMaxLoggedBytes = 16 * 1024;

/// Control characters and bytes that are not UTF-8 become \xNN; text beyond `maxBytes` is cut
/// at a character boundary and ended with " ... (N bytes in all)".
std::string loggableText(std::string_view text, size_t maxBytes = kMaxLoggedBytes);

}  // namespace horde
