// The inline markup helpers.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "render/markup.h"

namespace {

const std::wstring F = kMarkupFontOpen;
const std::wstring E = kMarkupFontClose;

struct Case {
  const wchar_t* text;
  const wchar_t* open;
  const wchar_t* close;
  std::wstring stripped;
  std::wstring font;
};

TEST(Markup, StripAndFontForms) {
  const Case cases[] = {
      {L"5<fg>m</fg>g/dL", L"<fg>", L"</fg>", L"5\x03BCg/dL", L"5" + F + L"\x03BC" + E + L"g/dL"},
      // Only the first character inside is mapped.
      {L"<fg>ab</fg>", L"<fg>", L"</fg>", L"\x03B1" L"b", F + L"\x03B1" L"b" + E},
      // The table applies after every opening tag the helper processes, whatever the pair.
      {L"CO<sub>2</sub>", L"<sub>", L"</sub>", L"CO2", L"CO" + F + L"2" + E},
      {L"P<sub>a</sub>O<sub>2</sub>", L"<sub>", L"</sub>", L"P\x03B1O2", L"P" + F + L"\x03B1" + E + L"O" + F + L"2" + E},
      {L"caf<ch>e</ch>", L"<ch>", L"</ch>", L"caf\x00E9", L"caf" + F + L"\x00E9" + E},
      {L"<fg>A</fg>", L"<fg>", L"</fg>", L"\x00C5", F + L"\x00C5" + E},
      {L"<fg>g</fg><fg>d</fg><fg>o</fg>", L"<fg>", L"</fg>", L"\x03B3\x03B4\x00F6",
       F + L"\x03B3" + E + F + L"\x03B4" + E + F + L"\x00F6" + E},
      // An opening tag without a closing tag is still removed and its character mapped.
      {L"x<fg>b", L"<fg>", L"</fg>", L"x\x03B2", L"x" + F + L"\x03B2"},
      // A lone closing tag stays; text without the opening tag comes back unchanged.
      {L"a</fg>b", L"<fg>", L"</fg>", L"a</fg>b", L"a</fg>b"},
      {L"plain text", L"<fg>", L"</fg>", L"plain text", L"plain text"},
      {L"", L"<fg>", L"</fg>", L"", L""},
      // An opening tag at the very end: nothing to map.
      {L"end<fg>", L"<fg>", L"</fg>", L"end", L"end" + F},
      // Each opening tag pairs with the first closing tag after it.
      {L"<fg>m<fg>a</fg></fg>", L"<fg>", L"</fg>", L"\x03BC\x03B1", F + L"\x03BC" + F + L"\x03B1" + E + E},
      // Removing a pair can form a new opening tag, which is processed as well.
      {L"<<fg>fg>x</fg>", L"<fg>", L"</fg>", L"x", L"<" + F + L"fg>x" + E},
  };
  for (const Case& c : cases) {
    std::wstring s = c.text;
    StripMarkupPair(s, c.open, c.close);
    EXPECT_EQ(s, c.stripped) << std::wstring(c.text);
    std::wstring buf(s.size() + 64, L'?');
    std::wstring in = c.text;
    std::copy(in.begin(), in.end(), buf.begin());
    buf[in.size()] = 0;
    StripMarkupPair(buf.data(), c.open, c.close);
    EXPECT_EQ(std::wstring(buf.c_str()), c.stripped) << "buffer form: " << std::wstring(c.text);
    std::wstring f = c.text;
    FontMarkupPair(f, c.open, c.close);
    EXPECT_EQ(f, c.font) << std::wstring(c.text);
  }
}

TEST(Markup, FontFormHasNoPairLimit) {
  std::wstring text, expected;
  for (int i = 0; i < 200; i++) {
    text += L"<fg>m</fg>g ";
    expected += F + L"\x03BC" + E + L"g ";
  }
  FontMarkupPair(text, L"<fg>", L"</fg>");
  EXPECT_EQ(text, expected);
}

TEST(Markup, FontBufferFormConvertsOnlyWhatFits) {
  std::wstring expected = L"5" + F + L"\x03BC" + E + L"g";
  wchar_t buf[64 + 8];
  wcscpy(buf, L"5<fg>m</fg>g");
  EXPECT_FALSE(FontMarkupPair(buf, expected.size(), L"<fg>", L"</fg>"));  // no room for the terminator
  EXPECT_STREQ(buf, L"5<fg>m</fg>g");
  EXPECT_TRUE(FontMarkupPair(buf, expected.size() + 1, L"<fg>", L"</fg>"));
  EXPECT_EQ(std::wstring(buf), expected);
}

TEST(Markup, UnusualTagsEndAndNeverGrowTheStrippedText) {
  // Tags that could loop forever in a naive search: empty, and one found inside the font element.
  std::wstring s = L"a<font>b";
  StripMarkupPair(s, L"", L"x");
  EXPECT_EQ(s, L"a<font>b");
  FontMarkupPair(s, L"<font", L">");
  EXPECT_EQ(s, L"a" + F + E + L"b");
  // "a" is itself a code letter: each removal maps the next "a", which then no longer matches.
  // ">" is found inside the inserted font elements; the search goes on after them.
  s = L"a>b>";
  FontMarkupPair(s, L">", L"");
  EXPECT_EQ(s, L"a" + F + E + L"\x03B2" + F + E);
  s = L"aaaa";
  StripMarkupPair(s, L"a", L"");
  EXPECT_EQ(s, L"\x03B1\x03B1");
}

using TagPair = std::pair<std::wstring, std::wstring>;

// Calls check(text, open, close) for 3000 random texts for each pair: fewer than `maxPieces`
// pieces over `letters`, each a tag of the pair one time in `tagOneIn`; the same for the same seed.
template <size_t N, typename Check>
void ForRandomTexts(const TagPair (&pairs)[N], const std::wstring& letters, unsigned seed, unsigned maxPieces,
                    unsigned tagOneIn, Check check) {
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (const auto& [open, close] : pairs)
    for (int round = 0; round < 3000; round++) {
      std::wstring text;
      for (unsigned i = 0, n = next() % maxPieces; i < n; i++) {
        if (next() % tagOneIn == 0) text += next() % 2 ? open : close;
        else text += letters[next() % letters.size()];
      }
      check(text, open, close);
    }
}

// The font form as a sequence of steps, each on the whole text: the first opening tag at or after
// the search point is replaced, the character after it mapped, and the first closing tag after
// it replaced. What the helper gives must equal it for any text and tags.
std::wstring FontFormStepByStep(std::wstring text, const std::wstring& open, const std::wstring& close) {
  if (open.empty()) return text;
  size_t from = 0;
  for (size_t steps = 0, most = text.size() + 1; steps < most; steps++) {
    size_t q = text.find(open, from);
    if (q == std::wstring::npos) return text;
    size_t after = q + open.size();
    if (after < text.size()) text[after] = MapSpecialChar(text[after]);
    size_t c = text.find(close, after);
    if (c != std::wstring::npos) text.replace(c, close.size(), E);
    text.replace(q, open.size(), F);
    from = q + F.size();
  }
  ADD_FAILURE() << "the steps did not end";
  return text;
}

std::wstring Repeated(const std::wstring& piece, int times) {
  std::wstring s;
  for (int i = 0; i < times; i++) s += piece;
  return s;
}

TEST(Markup, FontFormMatchesTheStepByStepForm) {
  // Short texts over the letters of the tags, with the real pairs, pairs whose tags overlap each
  // other or begin with a code letter, and an empty closing tag.
  const TagPair pairs[] = {{L"<fg>", L"</fg>"}, {L"<sub>", L"</sub>"}, {L"fg", L"g"}, {L"ab", L"b"},
                           {L"x", L""},         {L"gs", L"<s"},        {L"u", L"su"}};
  auto check = [](const std::wstring& text, const std::wstring& open, const std::wstring& close) {
    std::wstring got = text;
    FontMarkupPair(got, open.c_str(), close.c_str());
    ASSERT_EQ(got, FontFormStepByStep(text, open, close)) << "text " << text << " open " << open << " close " << close;
  };
  ForRandomTexts(pairs, L"<>/fgabsux ", 12345, 24, 5, check);
  // Closing tags that the mapping makes right after an opening tag, while others wait further on.
  const TagPair mapped[] = {{L"x", L"\x03B1"}, {L"x", L"\x03B1x"}, {L"<fg>", L"\x03B1</fg>"}};
  ForRandomTexts(mapped, L"<>/fgax\x03B1 ", 777, 24, 3, check);

  // Long texts (the form is used on sections of many kilobytes): many pairs, and opening tags
  // nested thousands deep, open to the end, closed at the end or in between.
  std::wstring section;
  for (int i = 0; i < 3000; i++) section += i % 7 ? L"<fg>m</fg>g and " : L"</fg> <fg>b<fg>a ";
  const TagPair fg = {L"<fg>", L"</fg>"};
  const std::pair<std::wstring, TagPair> texts[] = {
      {section, fg},
      {Repeated(L"<fg>", 2000) + L"mg/dL", fg},
      {Repeated(L"<fg>", 1500) + L"a" + Repeated(L"</fg>", 1500) + L" b</fg>", fg},
      {Repeated(L"<fg><fg>m</fg>", 700) + Repeated(L"</fg>", 300), fg},
      {Repeated(L"</fg><fg>d<fg>", 600) + Repeated(L"</fg>x", 900), fg},
      {Repeated(L"xxxa", 500) + Repeated(L"\x03B1", 1200), {L"x", L"\x03B1"}},
  };
  for (const auto& [text, pair] : texts) {
    check(text, pair.first, pair.second);
    if (HasFatalFailure()) return;
  }
}

// The strip form reads the text once; StripMarkupPairStepByStep, one round per opening tag on the
// whole text, is its definition. Cases where a removal joins text into a new tag, tags nest, stay
// open, are empty or share characters, and where the mapping makes a closing tag.
TEST(Markup, StripFormMatchesTheStepByStepForm) {
  struct StripCase {
    std::wstring text;
    std::wstring open, close;
  };
  std::wstring longText;  // a table page whose rows were never closed: a removal for every row
  for (int i = 0; i < 400; i++) longText += i % 9 ? L"<td>x^<ch>b<ch</td>" : L"</ch><ch>m</c<ch>h>";
  const StripCase cases[] = {
      {L"<<fg>fg>x</fg>", L"<fg>", L"</fg>"},              // an opening tag joined by a removal
      {L"<fg>a<</fg>/fg><fg>b</fg>", L"<fg>", L"</fg>"},  // a closing tag joined: it pairs later
      {L"<fg>x<f</fg>g>b", L"<fg>", L"</fg>"},             // a closing tag's removal joins an opening tag
      {L"<f<fg>g<fg>>m", L"<fg>", L"</fg>"},               // joined twice over
      {L"</f<fg>g>a", L"<fg>", L"</fg>"},                  // a removal joins a closing tag before it
      {L"<fg>m<fg>a</fg></fg>", L"<fg>", L"</fg>"},        // nested
      {L"<fg><fg><fg>b", L"<fg>", L"</fg>"},               // open to the end
      {L"<fg></fg><fg></fg>", L"<fg>", L"</fg>"},          // empty
      {L"<fg>", L"<fg>", L"</fg>"},
      {L"</fg><fg>", L"<fg>", L"</fg>"},
      {L"<fg>e</fg>", L"<fg>", L"</fg>"},
      {L"</fg>x</fg><fg>o", L"<fg>", L"</fg>"},
      {L"*a*b*c*d", L"*", L"*"},  // the same tag opens and closes
      {L"abab b ab", L"ab", L"b"},
      {L"<a>a><a>a>", L"<a", L"a>"},  // the opening tag's end begins the closing tag
      {L"aaaaaaa", L"a", L"aa"},      // a closing tag overlapping itself
      {L"xxay xa", L"x", L"\x03B1y"},  // the mapping makes a closing tag, at once or later
      {L"xaxb\x03B1\x03B2", L"x", L"\x03B1\x03B2"},
      {L"x<ch>eh> x<ch>ee</ch>", L"<ch>", L"\x00E9h>"},
      {L"<sub>2<sup>3</sub></sup>", L"<sub>", L"</sub>"},
      {L"no tags at all", L"<ch>", L"</ch>"},
      {L"<ch>a", L"<ch>", L""},  // no closing tag to look for
      {longText, L"<ch>", L"</ch>"},
      {longText, L"<", L"</"},
  };
  for (const StripCase& c : cases) {
    std::wstring expected = c.text;
    StripMarkupPairStepByStep(expected, c.open.c_str(), c.close.c_str());
    std::wstring got = c.text;
    StripMarkupPair(got, c.open.c_str(), c.close.c_str());
    EXPECT_EQ(got, expected) << "text " << c.text << " open " << c.open << " close " << c.close;
    // The buffer form writes the same, and nothing past the text's terminator.
    std::wstring buf = c.text + L'\0' + L"####";
    StripMarkupPair(buf.data(), c.open.c_str(), c.close.c_str());
    EXPECT_EQ(std::wstring(buf.c_str()), expected) << "buffer form: " << c.text;
    EXPECT_EQ(buf.substr(c.text.size() + 1), L"####") << "buffer form: " << c.text;
  }

  // Short texts over the letters of the tags, code letters and the characters they map to.
  const TagPair pairs[] = {{L"<fg>", L"</fg>"}, {L"ab", L"b"},   {L"a", L"a"},           {L"x", L"\x03B1"},
                           {L"aa", L"aa"},      {L"<a", L"a>"}, {L"x", L"\x03B1x\x03B1"}};
  ForRandomTexts(pairs, L"<>/fgabx\x03B1 ", 2024, 30, 4, [](const std::wstring& text, const std::wstring& open,
                                                            const std::wstring& close) {
    std::wstring expected = text, got = text;
    StripMarkupPairStepByStep(expected, open.c_str(), close.c_str());
    StripMarkupPair(got, open.c_str(), close.c_str());
    ASSERT_EQ(got, expected) << "text " << text << " open " << open << " close " << close;
  });
}

TEST(Markup, SpecialCharacterTable) {
  const std::pair<wchar_t, wchar_t> table[] = {{L'a', 0x03B1}, {L'b', 0x03B2}, {L'g', 0x03B3}, {L'd', 0x03B4},
                                               {L'm', 0x03BC}, {L'e', 0x00E9}, {L'o', 0x00F6}, {L'A', 0x00C5},
                                               {L'B', L'B'},   {L'z', L'z'},   {L'<', L'<'}};
  for (auto [in, out] : table) EXPECT_EQ(MapSpecialChar(in), out) << int(in);
}

}  // namespace
