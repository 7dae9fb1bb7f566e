#include "platform/ui/Font.h"

#include <cstdio>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace rr {

struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float scaleFor(float px) const { return stbtt_ScaleForPixelHeight(&info, px); }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  auto impl = std::make_unique<Impl>();
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) impl->data.insert(impl->data.end(), buf, buf + n);
  std::fclose(f);
  if (impl->data.empty() ||
      !stbtt_InitFont(&impl->info, impl->data.data(), stbtt_GetFontOffsetForIndex(impl->data.data(), 0)))
    return nullptr;
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::move(impl);
  return font;
}

Font* Font::regular() {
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
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scaleFor(px);
}

float Font::advance(char32_t c, float px) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(c), &adv, &lsb);
  return adv * impl_->scaleFor(px);
}

float Font::width(std::u32string_view s, float px) const {
  float w = 0;
  for (char32_t c : s) w += advance(c, px);
  return w;
}

const Font::Glyph* Font::Atlas::find(char32_t c) const {
  auto it = glyphs.find(c);
  if (it == glyphs.end()) it = glyphs.find(U'?');
  return it == glyphs.end() ? nullptr : &it->second;
}

Font::Atlas& Font::atlas(int pixelSize) {
  auto found = atlases_.find(pixelSize);
  if (found != atlases_.end()) return found->second;
  Atlas& a = atlases_[pixelSize];
  a.pixelSize = pixelSize;
  struct Range {
    int first, count;
  };
  const Range ranges[] = {{32, 95}, {160, 224}};
  for (int side = 256;; side *= 2) {
    a.width = a.height = side;
    a.coverage.assign(static_cast<size_t>(side) * side, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, a.coverage.data(), side, side, 0, 1, nullptr)) break;
    bool ok = true;
    std::vector<stbtt_packedchar> packed[2];
    for (int r = 0; r < 2 && ok; ++r) {
      packed[r].resize(static_cast<size_t>(ranges[r].count));
      ok = stbtt_PackFontRange(&pc, impl_->data.data(), 0, static_cast<float>(pixelSize),
                               ranges[r].first, ranges[r].count, packed[r].data()) != 0;
    }
    stbtt_PackEnd(&pc);
    if (!ok && side < 4096) continue;
    for (int r = 0; r < 2; ++r) {
      for (int i = 0; i < ranges[r].count; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed[r].data(), side, side, i, &x, &y, &q, 0);
        // stb's quad is y-down from the baseline; ours is y-up, uv v from the bottom of the atlas.
        a.glyphs[static_cast<char32_t>(ranges[r].first + i)] =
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
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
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
      const float spaceWidth = line.glyphs.empty() ? 0.f : font.advance(U' ', px);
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
