// The UI font: DejaVu Sans rasterised by FreeType on demand into one glyph atlas, and text
// layout (word wrap, the nine alignments) in pixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/gl.h"

namespace horde {

struct GlyphQuad {
    float x, y, w, h;      // pixels, y up, bottom-left corner
    float u0, v0, u1, v1;  // atlas coordinates, v0 at the top of the glyph
};

/// Where text goes: a rectangle (bottom-left x, y; width, height in pixels), the alignment's
/// column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom).
struct TextBox {
    float x = 0, y = 0, width = 0, height = 0;
    int column = 0, row = 0;
    bool wrap = true;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    /// Loads the first font file that exists of `paths`; false with `error` set when none does.
    bool load(const std::vector<std::string>& paths, std::string& error);
    bool loaded() const { return face_ != nullptr; }
    /// Lays out UTF-8 `text` at `pixelSize` in `box`; glyphs that are not in the font are skipped.
    void layout(std::string_view text, int pixelSize, const TextBox& box, std::vector<GlyphQuad>& out);
    /// Width in pixels of one line.
    float measure(std::string_view text, int pixelSize);
    /// The atlas texture (single channel); uploads new glyphs first.
    GLuint texture();

private:
    struct Glyph {
        float advance = 0;
        int left = 0, top = 0, width = 0, height = 0;  // bitmap placement from the pen
        int atlasX = 0, atlasY = 0;
    };
    const Glyph* glyph(uint32_t codepoint, int pixelSize);
    bool place(int w, int h, int& x, int& y);
    void reset();

    struct FreeTypeState;
    std::unique_ptr<FreeTypeState> ft_;
    void* face_ = nullptr;
    std::map<uint64_t, Glyph> glyphs_;  // (size << 32 | codepoint)
    std::vector<uint8_t> atlas_;
    int atlasSize_ = 1024;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    GLuint texture_ = 0;
    bool dirty_ = true;
};

/// Decodes one code point from UTF-8 at `i` (advancing it); U+FFFD for malformed bytes.
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace horde
