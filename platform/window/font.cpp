/*
 * Turns UTF-8 text into positioned quads that sample a single-channel glyph atlas filled on
 * demand. layout() splits text into lines, and both it and measure() fetch glyphs through glyph(),
 * which rasterises a missing one, finds it room with place() and caches it by size and code point.
 * A full atlas is emptied by reset(), which makes every earlier glyph pointer and atlas coordinate
 * stale. texture() uploads the pixels only when they changed, so it is called after layout() to
 * include new glyphs.
 */
#include "platform/window/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace horde {

struct Font::FreeTypeState {
    FT_Library library = nullptr;
    ~FreeTypeState() {
        if (library) FT_Done_FreeType(library);
    }
};

namespace {
constexpr int kMinSize = 4;
constexpr int kMaxSize = 200;
FT_Face asFace(void* f) { return static_cast<FT_Face>(f); }
}  // namespace

uint32_t nextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b = byte(i++);
    if (b < 0x80) return b;
    // The lead byte gives the number of continuation bytes, and -1 marks a stray continuation
    // byte. For example, 0xC3 0xA9 has one extra byte: 0x03 shifted left by 6, or 0x29, gives
    // U+00E9. The caller must ensure i is inside the string.
    int extra = b >= 0xF0 && b < 0xF8 ? 3 : (b >= 0xE0 ? 2 : (b >= 0xC0 ? 1 : -1));
    if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        uint8_t c = byte(i);
        // The offending byte is not consumed, so the next call decodes it as a fresh start and an
        // ASCII character after a cut-off sequence survives.
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

Font::Font() : ft_(std::make_unique<FreeTypeState>()) {}

Font::~Font() {
    // The face must go before its library; ft_ is a member, so it is destroyed only after this
    // body has run. Deleting the texture needs the GL context to be current still.
    if (face_) FT_Done_Face(asFace(face_));
    if (texture_) glDeleteTextures(1, &texture_);
}

bool Font::load(const std::vector<std::string>& paths, std::string& error) {
    if (!ft_->library && FT_Init_FreeType(&ft_->library) != 0) {
        error = "FreeType could not start";
        return false;
    }
    for (const std::string& p : paths) {
        if (!std::ifstream(p).good()) continue;
        FT_Face face = nullptr;
        // A file that opens but that FreeType rejects is passed over, and the next path is tried.
        if (FT_New_Face(ft_->library, p.c_str(), 0, &face) == 0) {
            face_ = face;
            reset();
            return true;
        }
    }
    error = "no UI font found (install fonts-dejavu-core); looked for " +
            (paths.empty() ? std::string("nothing") : paths[0]);
    return false;
}

void Font::reset() {
    // Cached glyphs hold atlas positions, so they must be dropped together with the pixels.
    glyphs_.clear();
    atlas_.assign(static_cast<size_t>(atlasSize_) * static_cast<size_t>(atlasSize_), 0);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirty_ = true;
}

// Packs glyphs left to right on shelves as tall as their tallest glyph. In a 1024-wide atlas with
// shelfX_ at 1020, a glyph 10 wide opens a new shelf below. The one-pixel gaps keep linear
// filtering from picking up a neighbour.
bool Font::place(int w, int h, int& x, int& y) {
    if (w > atlasSize_ || h > atlasSize_) return false;
    if (shelfX_ + w > atlasSize_) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > atlasSize_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Font::Glyph* Font::glyph(uint32_t codepoint, int pixelSize) {
    if (!face_) return nullptr;
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    FT_Face face = asFace(face_);
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    // Index 0 is the font's missing-glyph box, which is skipped rather than drawn; a space is let
    // through because its advance still matters.
    if (index == 0 && codepoint != ' ') return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    Glyph g;
    // FreeType gives advances in 1/64 pixel, so 640 means 10 pixels.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.height = static_cast<int>(slot->bitmap.rows);
    if (g.width > 0 && g.height > 0) {
        if (!place(g.width, g.height, g.atlasX, g.atlasY)) {
            // The atlas is full of sizes no longer on screen: start again.
            reset();
            // On an empty atlas this fails only for a glyph larger than the whole atlas.
            if (!place(g.width, g.height, g.atlasX, g.atlasY)) return nullptr;
        }
        // Rows are copied singly because the bitmap's pitch can differ from its width, and the
        // atlas has its own row length.
        for (int row = 0; row < g.height; ++row)
            std::memcpy(&atlas_[static_cast<size_t>(g.atlasY + row) * static_cast<size_t>(atlasSize_) +
                                static_cast<size_t>(g.atlasX)],
                        slot->bitmap.buffer + row * slot->bitmap.pitch, static_cast<size_t>(g.width));
        dirty_ = true;
    }
    // Blank glyphs such as the space are cached too, for their advance. Map entries do not move,
    // so the pointer holds until the next reset().
    return &glyphs_.emplace(key, g).first->second;
}

float Font::measure(std::string_view text, int pixelSize) {
    // The same clamp as in layout(), so both use the same glyphs and widths agree.
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    float w = 0;
    for (size_t i = 0; i < text.size();)
        if (const Glyph* g = glyph(nextCodepoint(text, i), pixelSize)) w += g->advance;
    return w;
}

void Font::layout(std::string_view text, int pixelSize, const TextBox& box, std::vector<GlyphQuad>& out) {
    if (!face_ || text.empty()) return;
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    // Break into lines: at newlines, and (wrapping) before a word that would cross the box.
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The <= lets text ending in a newline produce a final empty line: "a\n" gives two lines.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (box.wrap && box.width > 0) {
            // One pass over the paragraph: remember the last space that still fit, and break
            // there when a glyph crosses the box (a single long word runs over instead).
            size_t lineStart = 0, lastSpace = std::string_view::npos;
            float width = 0, widthAtSpace = 0;
            for (size_t i = 0; i < para.size();) {
                size_t at = i;
                uint32_t cp = nextCodepoint(para, i);
                const Glyph* g = glyph(cp, pixelSize);
                float advance = g ? g->advance : 0;
                if (cp == ' ') {
                    lastSpace = at;
                    widthAtSpace = width;
                }
                // With 10-pixel glyphs and a 50-pixel box, "aaa bbb" crosses at the second b (50 +
                // 10), so "aaa" becomes a line and width drops by 30 + 10 to 10, the b already
                // passed. The half pixel absorbs rounding, and requiring a space beyond lineStart
                // prevents empty lines.
                if (width + advance > box.width + 0.5f && lastSpace != std::string_view::npos &&
                    lastSpace > lineStart) {
                    lines.push_back(para.substr(lineStart, lastSpace - lineStart));
                    lineStart = lastSpace + 1;
                    width -= widthAtSpace + (glyph(' ', pixelSize) ? glyph(' ', pixelSize)->advance : 0);
                    lastSpace = std::string_view::npos;
                }
                width += advance;
            }
            para = para.substr(lineStart);
        }
        lines.push_back(para);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    FT_Face face = asFace(face_);
    // glyph() leaves the face at whatever size it last rasterised, and cache hits do not set it,
    // so the size is set again before its metrics are read.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    float ascent = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    float lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    float descent = lineHeight - ascent;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = box.y + box.height;  // y up
    // For a box at y 0, 100 high, holding two 20-pixel lines, top is 100, 70 or 40 for rows 0, 1
    // and 2.
    if (box.row == 1) top = box.y + (box.height + blockHeight) * 0.5f;
    if (box.row == 2) top = box.y + blockHeight;
    float inv = 1.0f / static_cast<float>(atlasSize_);
    for (size_t l = 0; l < lines.size(); ++l) {
        float width = measure(lines[l], pixelSize);
        float pen = box.x;
        if (box.column == 1) pen = box.x + (box.width - width) * 0.5f;
        if (box.column == 2) pen = box.x + box.width - width;
        // Starting on whole pixels keeps glyph bitmaps aligned with the screen, so linear
        // filtering does not blur them.
        pen = std::round(pen);
        float baseline = std::round(top - ascent - lineHeight * static_cast<float>(l));
        (void)descent;
        for (size_t i = 0; i < lines[l].size();) {
            const Glyph* g = glyph(nextCodepoint(lines[l], i), pixelSize);
            if (!g) continue;
            if (g->width > 0) {
                GlyphQuad q;
                q.x = pen + static_cast<float>(g->left);
                // Bitmap top is measured up from the baseline, so a glyph with top 12 and height
                // 15 starts 3 pixels below it.
                q.y = baseline + static_cast<float>(g->top - g->height);
                q.w = static_cast<float>(g->width);
                q.h = static_cast<float>(g->height);
                q.u0 = static_cast<float>(g->atlasX) * inv;
                // Atlas rows run top first while y runs up, so v0 belongs to the quad's upper
                // edge, y + h.
                q.v0 = static_cast<float>(g->atlasY) * inv;
                q.u1 = static_cast<float>(g->atlasX + g->width) * inv;
                q.v1 = static_cast<float>(g->atlasY + g->height) * inv;
                out.push_back(q);
            }
            pen += g->advance;
        }
    }
}

GLuint Font::texture() {
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // The whole atlas is sent again after a change, with alignment 1 because its one-byte texels
    // are packed without row padding.
    if (dirty_) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, atlas_.data());
        dirty_ = false;
    }
    return texture_;
}

}  // namespace horde
