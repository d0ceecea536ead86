// The text module: the device code page (table, round trips, independence from the locale),
// UTF-8 and the case fold of names.
#include <gtest/gtest.h>

#include <clocale>

#include "base/text.h"

namespace {

// Each pair is checked in both directions. The listed bytes in 0x80-0x9F map to typographic
// characters, except 0x81 and 0x9D, which map to the code points of the same value. The listed
// bytes from 0xA0 up also map to the code points of the same value.
TEST(CodePage, MapsTheTypographicRangeAndLatin1) {
  struct Case {
    unsigned char byte;
    wchar_t wide;
  } cases[] = {
      {'A', L'A'},       {0x80, 0x20AC}, {0x85, 0x2026}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
      {0x96, 0x2013},    {0x97, 0x2014}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB5, 0x00B5},
      {0xC5, 0x00C5},    {0xE9, 0x00E9}, {0xF6, 0x00F6}, {0xFF, 0x00FF}, {0x81, 0x0081}, {0x9D, 0x009D},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageToWide(c.byte), c.wide) << int(c.byte);
    EXPECT_EQ(WideToCodePage(c.wide), int(c.byte)) << int(c.byte);
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  // Covers all 256 byte values, 0 included, so no byte maps to a character that WideToCodePage
  // refuses or sends to a different byte.
  for (int b = 0; b < 256; b++) EXPECT_EQ(WideToCodePage(CodePageToWide((unsigned char)b)), b);
}

TEST(CodePage, RefusesCharactersWithoutAPlace) {
  // A result of -1 marks a character the code page has no place for. The cases are a Greek letter,
  // a maths sign, 0x0100, and a value beyond 16 bits.
  for (wchar_t c : {wchar_t(0x03B1), wchar_t(0x2264), wchar_t(0x0100), wchar_t(0x1F600)}) EXPECT_EQ(WideToCodePage(c), -1);
  size_t bad = 0;
  // The string form writes '?' for the refused character and reports its index, 2 here. When
  // nothing is refused, bad is set to npos.
  EXPECT_EQ(WideToCodePageString(L"ab\x03B1" L"c", &bad), "ab?c");
  EXPECT_EQ(bad, 2u);
  WideToCodePageString(L"plain", &bad);
  EXPECT_EQ(bad, std::string::npos);
}

TEST(CodePage, DoesNotDependOnTheProcessLocale) {
  // The record holds raw code-page bytes 0xB5, 0x96 and 0xE9. The same text must come out under
  // the C locale, a UTF-8 locale and the environment's locale ("") alike.
  const char record[] = "5 \xB5g/dL \x96 caf\xE9";
  std::wstring expected = L"5 \x00B5g/dL \x2013 caf\x00E9";
  for (const char* locale : {"C", "C.UTF-8", ""}) {
    setlocale(LC_ALL, locale);
    EXPECT_EQ(CodePageToWideString(record), expected) << locale;
    // sizeof record counts the NUL, so the buffer has one slot beyond the converted characters.
    // std::wstring(buf) relies on the conversion ending the text with a NUL inside that space.
    wchar_t buf[sizeof record];
    CodePageToWideBuffer(buf, record, sizeof record - 1);
    EXPECT_EQ(std::wstring(buf), expected) << locale;
  }
  // Restores the C locale so later tests in the process do not inherit the last locale tried.
  setlocale(LC_ALL, "C");
}

TEST(Utf8, EncodesEveryCharacterAndReplacesWhatIsNotOne) {
  struct Case {
    std::wstring in;
    std::string out;
  } cases[] = {
      {L"Quellix", "Quellix"},
      {L"5 \u03bcg \u2013 caf\u00e9", "5 \xce\xbcg \xe2\x80\x93 caf\xc3\xa9"},
      {L"\x7F\x80\x7FF\x800\xFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},  // each width's edges
      {std::wstring(1, wchar_t(0x1F600)), "\xf0\x9f\x98\x80"},
      {std::wstring(1, wchar_t(0x10FFFF)), "\xf4\x8f\xbf\xbf"},
      {std::wstring(1, wchar_t(0xD800)), "\xef\xbf\xbd"},    // a lone surrogate
      {std::wstring(1, wchar_t(0x110000)), "\xef\xbf\xbd"},  // beyond Unicode
  };
  // Every input is encoded. The replaced inputs are not round-tripped, because U+FFFD decodes to
  // itself and not to the surrogate or out-of-range value.
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromWide(c.in), c.out);
    if (c.out != "\xef\xbf\xbd") {
      EXPECT_EQ(WideFromUtf8(c.out), c.in) << "round trip";
    }
  }
}

// A malformed sequence gives one U+FFFD for its longest valid beginning, then decoding goes on
// at the byte that broke it.
TEST(Utf8, DecodingReplacesMalformedSequences) {
  struct Case {
    const char* what;
    std::string in;
    std::wstring out;
  } cases[] = {
      {"stray continuation", "a\x80" "b", L"a\uFFFDb"},
      {"invalid lead bytes", "\xff\xfe\xc0\xc1\xf5", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut short at the end", "x\xe2\x82", L"x\uFFFD"},
      {"cut short by ascii", "\xc3(\xe2\x82(", L"\uFFFD(\uFFFD("},
      {"cut short by a lead byte", "\xe2\xc3\xa9", L"\uFFFD\u00e9"},
      {"overlong two bytes", "\xc0\xaf", L"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xe0\x80\xaf", L"\uFFFD\uFFFD\uFFFD"},
      {"overlong four bytes", "\xf0\x80\x80\xaf", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"last before the surrogates", "\xed\x9f\xbf", L"\uD7FF"},
  };
  // Counts follow the rule above. An overlong or surrogate form breaks at its second byte, so each
  // of its bytes becomes a replacement: E0 80 AF gives three, and C0 AF gives two.
  for (const Case& c : cases) EXPECT_EQ(WideFromUtf8(c.in), c.out) << c.what;
}

// The fold every name comparison uses: ASCII and the code page's capitals, never the locale's.
TEST(CaseFold, FoldsTheCodePagesCapitalsWhateverTheLocale) {
  struct Case {
    wchar_t in, out;
  } cases[] = {
      {L'A', L'a'},       {L'Z', L'z'},       {L'a', L'a'},       {L'@', L'@'},       {L'[', L'['},
      {0x00C0, 0x00E0},   {0x00C9, 0x00E9},   {0x00C5, 0x00E5},   {0x00D6, 0x00F6},   {0x00DE, 0x00FE},
      {0x00D7, 0x00D7},   {0x00DF, 0x00DF},   {0x00E9, 0x00E9},   {0x00F7, 0x00F7},   {0x00BF, 0x00BF},
      {0x0160, 0x0161},   {0x0152, 0x0153},   {0x017D, 0x017E},   {0x0178, 0x00FF},   {0x0391, 0x0391},
  };
  for (const char* locale : {"C", "C.UTF-8"}) {
    setlocale(LC_ALL, locale);
    // Checked under two locales, so a result that matched only one locale's case tables would
    // fail. 0xD7, 0xF7 and 0xDF stay unchanged among the Latin-1 letters, and 0x0178 folds to
    // 0x00FF.
    for (const Case& c : cases) EXPECT_EQ(FoldCase(c.in), c.out) << locale << " " << int(c.in);
  }
  setlocale(LC_ALL, "C");
  EXPECT_EQ(CompareFolded(L"\u00c9mile", L"\u00e9MILE"), 0);
  // Å folds to å (0xE5), which compares above z (0x7A), so Zinc sorts first; the fold keeps
  // accents.
  EXPECT_LT(CompareFolded(L"Zinc", L"\u00c5ngstr\u00f6m"), 0) << "\u00e5 sorts after z";
  // ß is not expanded to "ss", so "Stra" is a strict prefix of the folded "straß" and sorts before
  // it.
  EXPECT_LT(CompareFolded(L"Stra", L"stra\u00df"), 0) << "a prefix sorts first";
  EXPECT_TRUE(StartsWithFolded(L"\u00c5ngstr\u00f6m", L"\u00e5NG"));
  // A prefix longer than the text never matches, even when its first letters fold alike.
  EXPECT_FALSE(StartsWithFolded(L"\u00c5n", L"\u00e5ng"));
}

}  // namespace
