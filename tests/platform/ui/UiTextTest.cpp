/*
 * Checks how text is split into lines and measured, and how UTF-8 bytes become code points. The
 * layout test needs a real font and skips itself when none is found; the decoding test runs
 * without one.
 */
#include <gtest/gtest.h>

#include "platform/ui/Font.h"

namespace rr {
namespace {

// Drops the widths, so that a whole layout can be compared by its glyphs alone.
std::vector<std::u32string> texts(const std::vector<TextLine>& lines) {
  std::vector<std::u32string> out;
  for (const TextLine& l : lines) out.push_back(l.glyphs);
  return out;
}

TEST(UiTextLayoutTest, LinesBreakAtNewlinesAndWrapAtSpacesToTheWidth) {
  Font* font = Font::regular();
  if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
  const float px = 20;
  const float wordWidth = font->width(U"Coins", px);
  EXPECT_GT(wordWidth, 0);
  EXPECT_FLOAT_EQ(font->width(U"Coins 10", px),
                  wordWidth + font->advance(U' ', px) + font->width(U"10", px));

  using Lines = std::vector<std::u32string>;
  // A width of 0 turns wrapping off, so only the newline breaks the text.
  EXPECT_EQ(texts(layoutLines(*font, "Coins 10\nBest 20", px, 0)), (Lines{U"Coins 10", U"Best 20"}));
  // Room for one word and a bit: every word on its own line; a long word stays whole.
  EXPECT_EQ(texts(layoutLines(*font, "Coins Coins Unbreakableword", px, wordWidth * 1.5f)),
            (Lines{U"Coins", U"Coins", U"Unbreakableword"}));
  // Empty text still gives one empty line, not an empty list.
  EXPECT_EQ(texts(layoutLines(*font, "", px, 100)), (Lines{U""}));

  const auto lines = layoutLines(*font, "Coins Coins", px, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].width, font->width(U"Coins Coins", px));
}

TEST(UiTextLayoutTest, Utf8DecodesToCodePointsAndBadBytesBecomeQuestionMarks) {
  EXPECT_EQ(decodeUtf8("Déjà 10€"), U"Déjà 10€");
  // The literal is in two parts because the hex escape would otherwise take the b as a further
  // digit.
  EXPECT_EQ(decodeUtf8("a\xff" "b"), U"a?b");
  EXPECT_EQ(decodeUtf8("\xc3"), U"?") << "a sequence cut short";
}

}  // namespace
}  // namespace rr
