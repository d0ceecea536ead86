// Text conversion and JSON strings of the window dump.
#include "tests/platform_core/core_fixture.h"

namespace coretest {
namespace {

TEST(CoreText, Utf8DecodesAndReplacesWhatIsBroken) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring wide;
  } cases[] = {
      {"ascii", "Quellix", L"Quellix"},
      {"two, three and four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", L"caf\u00e9 \u20ac \U0001F600"},
      {"stray continuation", "a\x80" "b", L"a\uFFFDb"},
      {"cut short at the end", "a\xe2\x82", L"a\uFFFD\uFFFD"},
      {"overlong form", "\xc0\xaf", L"\uFFFD"},
      {"surrogate code point", "\xed\xa0\x80", L"\uFFFD"},
      {"invalid lead byte", "\xff", L"\uFFFD"},
      {"lead byte then ascii", "\xc3(", L"\uFFFD("},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qx::Wide(c.bytes), c.wide) << c.what;
  }
  EXPECT_EQ(qx::Utf8(L"caf\u00e9 \U0001F600"), "caf\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(qx::Utf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xef\xbf\xbd");
}

TEST(CoreText, JsonEscapesStringsAndNestsContainers) {
  qx::Json json;
  json.BeginObject();
  json.String("text", std::wstring(L"a\"b\\c\n\x01\u00e9"));
  json.BeginArray("rows");
  json.IntList(nullptr, {1, 2});
  json.BeginObject();
  json.Bool("on", true);
  json.Rect("rect", RECT{10, 20, 40, 60});
  json.EndObject();
  json.EndArray();
  json.Int("n", -3);
  json.EndObject();
  EXPECT_EQ(json.Text(),
            "{\"text\":\"a\\\"b\\\\c\\n\\u0001\xc3\xa9\",\"rows\":[[1,2],{\"on\":true,\"rect\":[10,20,30,40]}],\"n\":-3}");
}

}  // namespace
}  // namespace coretest
