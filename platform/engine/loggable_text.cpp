/*
 * Makes text fit for a log line. Both public functions first try a quick scan: short, plain ASCII
 * is returned as a straight copy. Anything else goes through a loop that copies well-formed
 * multi-byte characters unchanged and escapes the rest byte by byte. The two differ only in
 * whether newline, carriage return and tab count as control characters.
 */
#include "platform/engine/loggable_text.h"

#include <algorithm>

namespace horde {

namespace {

/// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t utf8Length(std::string_view s) {
    // `s` must not be empty: its first byte is read without a length check, while continuation
    // bytes are checked.
    auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, so the range starts at C2; stray continuation
    // bytes (80 to BF) end at the final 0.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && b(1) > 0x9F) return 0;  // surrogates
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
        if (c == 0xF4 && b(1) > 0x8F) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

bool isControl(unsigned char c, bool keepLineBreaks) {
    if (keepLineBreaks && (c == '\n' || c == '\r' || c == '\t')) return false;
    return c < 0x20 || c == 0x7f;
}

std::string escaped(std::string_view text, size_t maxBytes, bool keepLineBreaks) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 32);
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = utf8Length(text.substr(i));
        bool escape = n == 0 || isControl(c, keepLineBreaks);
        size_t add = escape ? 4 : n;
        // Tested before appending, so no escape or character is split; the closing note comes on
        // top of maxBytes.
        if (out.size() + add > maxBytes) break;
        if (escape) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            // Skips a single byte, so a valid character right after a bad one is still recognised.
            i += 1;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    if (i < text.size()) out += " ... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

bool clean(std::string_view text, size_t maxBytes, bool keepLineBreaks) {
    if (text.size() > maxBytes) return false;
    for (unsigned char c : text)
        if (c >= 0x80 || isControl(c, keepLineBreaks)) return false;
    return true;
}

}  // namespace

std::string loggableText(std::string_view text, size_t maxBytes) {
    return clean(text, maxBytes, true) ? std::string(text) : escaped(text, maxBytes, true);
}

std::string oneLineText(std::string_view text, size_t maxBytes) {
    return clean(text, maxBytes, false) ? std::string(text) : escaped(text, maxBytes, false);
}

}  // namespace horde
