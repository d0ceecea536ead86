// The device code page converters: the table, round trips and independence from the locale.
#include <gtest/gtest.h>

#include <clocale>

#include "content/codepage.h"

namespace {

// Bytes 0x80 to 0x9F map to typographic characters such as the euro sign, ellipsis, curly quotes,
// dashes and trade mark, and 0x9F maps to capital Y with diaeresis. Other bytes map to the same
// code point, and 0x81 and 0x9D show that some bytes in that range keep their own value too.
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
  // Widening and then narrowing each of the 256 bytes must give the byte back, so the table is one
  // to one over the whole byte range.
  for (int b = 0; b < 256; b++) EXPECT_EQ(WideToCodePage(CodePageToWide((unsigned char)b)), b);
}

TEST(CodePage, RefusesCharactersWithoutAPlace) {
  for (wchar_t c : {wchar_t(0x03B1), wchar_t(0x2264), wchar_t(0x0100), wchar_t(0x1F600)}) EXPECT_EQ(WideToCodePage(c), -1);
  size_t bad = 0;
  // The unmapped alpha at index 2 becomes '?' and its index is reported; a string with no such
  // character reports npos.
  EXPECT_EQ(WideToCodePageString(L"ab\x03B1" L"c", &bad), "ab?c");
  EXPECT_EQ(bad, 2u);
  WideToCodePageString(L"plain", &bad);
  EXPECT_EQ(bad, std::string::npos);
}

TEST(CodePage, DoesNotDependOnTheProcessLocale) {
  const char record[] = "5 \xB5g/dL \x96 caf\xE9";
  std::wstring expected = L"5 \x00B5g/dL \x2013 caf\x00E9";
  for (const char* locale : {"C", "C.UTF-8", ""}) {
    // The empty name selects the environment's locale, so all three runs must agree.
    setlocale(LC_ALL, locale);
    EXPECT_EQ(CodePageToWideString(record), expected) << locale;
    wchar_t buf[sizeof record];
    // The length leaves out the terminator, but buf has room for it because sizeof record counts
    // it.
    CodePageToWideBuffer(buf, record, sizeof record - 1);
    EXPECT_EQ(std::wstring(buf), expected) << locale;
  }
  // Resets to "C" so later tests do not inherit the environment's locale.
  setlocale(LC_ALL, "C");
}

TEST(CodePage, Utf8RoundTripAndInvalidInput) {
  std::wstring text = L"a\x00E9\x20AC\x1F600";
  EXPECT_EQ(Utf8FromWide(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(WideFromUtf8(Utf8FromWide(text)), text);
  // A cut sequence, a stray continuation byte and an overlong form each become U+FFFD.
  EXPECT_EQ(WideFromUtf8("x\xE2\x82"), L"x\xFFFD");
  EXPECT_EQ(WideFromUtf8("\x80y"), L"\xFFFDy");
  // The overlong pair gives one U+FFFD for each of its two bytes.
  EXPECT_EQ(WideFromUtf8("\xC0\xAF"), L"\xFFFD\xFFFD");
}

}  // namespace
