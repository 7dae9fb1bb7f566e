#pragma once
// TrueType fonts for the UI (DejaVu Sans, regular and bold). Metrics work
// without a GL context, so text can be laid out headless; glyph atlases are
// baked per pixel size on first use (Latin-1, Latin Extended-A and a few
// typographic punctuation marks: dashes, curly quotes, the bullet and the
// ellipsis). Anything else is drawn as "?".

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

class Font {
 public:
  // Copied into the generated assets at build time.
  static constexpr const char* kRegularPath = RR_GENERATED_ASSETS_DIR "/fonts/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = RR_GENERATED_ASSETS_DIR "/fonts/DejaVuSans-Bold.ttf";

  // Loaded once per process and kept; nullptr when the file cannot be read or parsed.
  static Font* regular();
  static Font* bold();
  static std::unique_ptr<Font> load(const std::string& path);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // At a pixel size (the height from the lowest descender to the highest ascender):
  float ascent(float px) const;
  float descent(float px) const;  // negative
  float lineHeight(float px) const;
  float advance(char32_t c, float px) const;
  float width(std::u32string_view s, float px) const;

  // Whether `c` is among the characters baked into every atlas.
  static bool baked(char32_t c);
  // Whether this font draws `c`: baked, and present in the face.
  bool draws(char32_t c) const;

  // One baked glyph: the quad relative to the pen on the baseline (y up), its atlas uv and advance.
  struct Glyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float advance;
  };
  struct Atlas {
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width × height, rows from the top
    std::map<char32_t, Glyph> glyphs;
    unsigned glTexture = 0;         // filled by the renderer that uploaded it
    uint64_t uploadedBy = 0;
    const Glyph* find(char32_t c) const;
  };
  Atlas& atlas(int pixelSize);

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::map<int, Atlas> atlases_;
};

std::u32string decodeUtf8(std::string_view s);

// A laid-out line: its glyphs and width in pixels.
struct TextLine {
  std::u32string glyphs;
  float width = 0;
};
// Splits at '\n' and, when maxWidth > 0, wraps at spaces (a word longer than the width stays whole).
std::vector<TextLine> layoutLines(const Font& font, std::string_view text, float px, float maxWidth);

}  // namespace rr
