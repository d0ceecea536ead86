// JSON strings of the window dump.
#include "tests/platform_core/core_fixture.h"

namespace coretest {
namespace {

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
