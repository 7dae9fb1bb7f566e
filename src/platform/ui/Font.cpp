/*
 * Loads a TrueType file into memory and uses stb_truetype to measure text and rasterise glyphs
 * from it. Metrics are read from the face in font units and scaled to the requested pixel height,
 * while atlas() packs a fixed character set once per pixel size and keeps the result with the
 * font. Text arrives as UTF-8, is decoded to code points, and is then split into lines measured by
 * summing glyph advances.
 */
#include "platform/ui/Font.h"

#include <cstdio>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace rr {

// `info` points into `data` rather than copying it, so the bytes must stay unchanged and live as
// long as the face is used.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float scaleFor(float px) const { return stbtt_ScaleForPixelHeight(&info, px); }
};

// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  auto impl = std::make_unique<Impl>();
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) impl->data.insert(impl->data.end(), buf, buf + n);
  std::fclose(f);
  // The empty check comes first because the stb calls read the font header straight from the
  // buffer.
  if (impl->data.empty() ||
      !stbtt_InitFont(&impl->info, impl->data.data(), stbtt_GetFontOffsetForIndex(impl->data.data(), 0)))
    return nullptr;
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::move(impl);
  return font;
}

Font* Font::regular() {
  // A failed load is kept too: the null pointer is returned from then on without trying the file
  // again.
  static std::unique_ptr<Font> font = load(kRegularPath);
  return font.get();
}

Font* Font::bold() {
  static std::unique_ptr<Font> font = load(kBoldPath);
  return font.get();
}

float Font::ascent(float px) const { return impl_->ascent * impl_->scaleFor(px); }
float Font::descent(float px) const { return impl_->descent * impl_->scaleFor(px); }
float Font::lineHeight(float px) const {
  // Descent is negative, so subtracting it adds its depth: 1900, -500 and gap 0 make 2400 units,
  // which at 24 px scale to exactly 24.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scaleFor(px);
}

float Font::advance(char32_t c, float px) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(c), &adv, &lsb);
  return adv * impl_->scaleFor(px);
}

// Plain sum of advances, with no kerning between pairs.
float Font::width(std::u32string_view s, float px) const {
  float w = 0;
  for (char32_t c : s) w += advance(c, px);
  return w;
}

const Font::Glyph* Font::Atlas::find(char32_t c) const {
  auto it = glyphs.find(c);
  // Null is possible only when the atlas holds no "?" either, as when packing could not start.
  if (it == glyphs.end()) it = glyphs.find(U'?');
  return it == glyphs.end() ? nullptr : &it->second;
}

namespace {

// Latin-1 and Latin Extended-A, then the typographic punctuation our texts use.
constexpr char32_t kPunctuation[] = {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C',
                                     U'\u201D', U'\u2022', U'\u2026'};

// Must list the same characters as baked(); a glyph's place in its group is also its index in the
// packed data.
std::vector<std::vector<int>> bakedGroups() {
  std::vector<std::vector<int>> groups(3);
  for (int c = 32; c < 127; ++c) groups[0].push_back(c);
  for (int c = 160; c < 384; ++c) groups[1].push_back(c);
  for (char32_t c : kPunctuation) groups[2].push_back(static_cast<int>(c));
  return groups;
}

}  // namespace

bool Font::baked(char32_t c) {
  if ((c >= 32 && c < 127) || (c >= 160 && c < 384)) return true;
  for (char32_t p : kPunctuation)
    if (p == c) return true;
  return false;
}

bool Font::draws(char32_t c) const {
  // Index 0 is the face's missing-glyph box, so a baked character can still be one the font lacks.
  return baked(c) && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c)) != 0;
}

Font::Atlas& Font::atlas(int pixelSize) {
  auto found = atlases_.find(pixelSize);
  if (found != atlases_.end()) return found->second;
  // Map nodes do not move, so references handed out earlier stay valid when other sizes are added.
  Atlas& a = atlases_[pixelSize];
  a.pixelSize = pixelSize;
  std::vector<std::vector<int>> groups = bakedGroups();
  // Tries 256, 512 and so on until everything fits; at 4096 the result is accepted even if some
  // glyphs did not, which ends the loop.
  for (int side = 256;; side *= 2) {
    a.width = a.height = side;
    a.coverage.assign(static_cast<size_t>(side) * side, 0);
    stbtt_pack_context pc;
    // One pixel of padding keeps neighbouring glyphs from bleeding into each other when sampled.
    if (!stbtt_PackBegin(&pc, a.coverage.data(), side, side, 0, 1, nullptr)) break;
    std::vector<std::vector<stbtt_packedchar>> packed(groups.size());
    std::vector<stbtt_pack_range> ranges(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
      packed[g].resize(groups[g].size());
      ranges[g] = {};
      ranges[g].font_size = static_cast<float>(pixelSize);
      ranges[g].array_of_unicode_codepoints = groups[g].data();
      ranges[g].num_chars = static_cast<int>(groups[g].size());
      ranges[g].chardata_for_range = packed[g].data();
    }
    const bool ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, ranges.data(),
                                         static_cast<int>(ranges.size())) != 0;
    stbtt_PackEnd(&pc);
    if (!ok && side < 4096) continue;
    for (size_t g = 0; g < groups.size(); ++g) {
      for (size_t i = 0; i < groups[g].size(); ++i) {
        // The pen restarts at 0 for each glyph, so the quad is relative to it and x ends up as the
        // advance. A quad from -10 to 2 in stb's y-down space becomes -2 to 10.
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed[g].data(), side, side, static_cast<int>(i), &x, &y, &q, 0);
        // stb's quad is y-down from the baseline; ours is y-up, uv v from the bottom of the atlas.
        a.glyphs[static_cast<char32_t>(groups[g][i])] =
            Glyph{q.x0, -q.y1, q.x1, -q.y0, q.s0, 1 - q.t1, q.s1, 1 - q.t0, x};
      }
    }
    break;
  }
  return a;
}

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A stray continuation byte or a sequence cut off by the end of the string becomes "?" and
    // decoding resumes at the next byte.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: C3 A9 has one extra byte, so C3 & 1F is 3, and 3 << 6 |
    // 29 gives E9.
    char32_t cp = extra == 0 ? c : (c & (0x3f >> extra));
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::vector<TextLine> layoutLines(const Font& font, std::string_view text, float px, float maxWidth) {
  std::vector<TextLine> lines;
  const std::u32string all = decodeUtf8(text);
  size_t start = 0;
  // `<=` lets empty text, or text ending in a newline, still produce a last empty line.
  while (start <= all.size()) {
    size_t end = all.find(U'\n', start);
    if (end == std::u32string::npos) end = all.size();
    std::u32string_view para(all.data() + start, end - start);
    TextLine line;
    size_t i = 0;
    while (i < para.size()) {
      size_t wordEnd = para.find(U' ', i);
      if (wordEnd == std::u32string_view::npos) wordEnd = para.size();
      const std::u32string_view word = para.substr(i, wordEnd - i);
      const float wordWidth = font.width(word, px);
      // No space is added at the start of a line, so leading spaces vanish while double spaces
      // inside a line are kept.
      const float spaceWidth = line.glyphs.empty() ? 0.f : font.advance(U' ', px);
      // With a limit of 100, a 60 line plus an 8 space and a 50 word makes 118, so the word wraps
      // and the space is dropped. An empty line takes any word, however wide.
      if (maxWidth > 0 && !line.glyphs.empty() && line.width + spaceWidth + wordWidth > maxWidth) {
        lines.push_back(std::move(line));
        line = {};
      } else if (!line.glyphs.empty()) {
        line.glyphs.push_back(U' ');
        line.width += spaceWidth;
      }
      line.glyphs.append(word);
      line.width += wordWidth;
      i = wordEnd + 1;
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace rr
