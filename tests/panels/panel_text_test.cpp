// Panel records, their number lists and the text a panel shows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "appendix/panel_text.h"

namespace {
// Numbers are read only between a '~' and the next '~', so text before the first '~' and a last
// piece with no closing '~' are dropped; a leading space, a sign and trailing letters are
// tolerated ("12ab" gives 12), and values past int's range clamp to INT_MAX or INT_MIN.
TEST(PanelNumbers, Lists) {
  struct {
    const char* list;
    std::vector<int> numbers;
  } cases[] = {
      {"~12~40~41~", {12, 40, 41}},
      {"~7~", {7}},
      {"", {}},
      {"no tilde", {}},
      {"~5", {}},                      // no closing '~'
      {"~5~6", {5}},
      {"x~1~~2~", {1, 0, 2}},          // an empty number reads as 0
      {"~ 9~-3~+4~12ab~", {9, -3, 4, 12}},
      {"~99999999999999999999~", {2147483647}},
      {"~-99999999999999999999~", {-2147483647 - 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(PanelNumbers(c.list), c.numbers) << c.list;
  // 200 numbers from 1000 to 200000, to show neither their count nor their length is capped.
  std::string many = "~";
  for (int n = 1; n <= 200; n++) many += std::to_string(n * 1000) + "~";
  std::vector<int> numbers = PanelNumbers(many);
  ASSERT_EQ(numbers.size(), 200u) << "more than 15 numbers, of more than 3 digits, are all read";
  EXPECT_EQ(numbers.back(), 200000);
}

TEST(PanelRecord, Split) {
  // A 4-byte big-endian number (0x16 is 22), then name, CPT code, specimen and number list, each
  // ending in a NUL.
  std::string bytes = std::string("\0\0\0\x16", 4) + "Name" + '\0' + "80048" + '\0' + "Serum" + '\0' + "~1~2~" + '\0';
  PanelRecord r;
  ASSERT_TRUE(SplitPanelRecord(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &r));
  EXPECT_EQ(r.number, 22u);
  EXPECT_EQ(r.name, "Name");
  EXPECT_EQ(r.cpt, "80048");
  EXPECT_EQ(r.specimen, "Serum");
  EXPECT_EQ(r.numbers, "~1~2~");
  // Cut short: the texts that are missing are empty, the last one ends with the record.
  std::string cut = bytes.substr(0, 4 + 5 + 3);
  // The cut keeps 4 + "Name\0" (5) + "800" (3) = 12 bytes, so the CPT code stops at the record's
  // end and the specimen is empty.
  ASSERT_TRUE(SplitPanelRecord(reinterpret_cast<const unsigned char*>(cut.data()), cut.size(), &r));
  EXPECT_EQ(r.name, "Name");
  EXPECT_EQ(r.cpt, "800");
  EXPECT_EQ(r.specimen, "");
  // Three bytes cannot hold the 4-byte number, so the split fails.
  EXPECT_FALSE(SplitPanelRecord(reinterpret_cast<const unsigned char*>(bytes.data()), 3, &r));
}

TEST(PanelText, Forms) {
  // Only 5 and 6 can be read; any other number, such as 9 or 77, makes the reader return false.
  std::map<int, PanelRecord> db = {{5, {5, "Sodium", "84295", "", "~5~"}}, {6, {6, "Potassium", "84132", "", "~6~"}}};
  PanelReader read = [&](int n, PanelRecord* out) {
    auto it = db.find(n);
    if (it == db.end()) return false;
    *out = it->second;
    return true;
  };
  struct {
    const char* name;
    const char* numbers;
    std::string text;
  } cases[] = {
      {"one number: the short form", "~9~", "Panel\r\nCPT Code = 80051"},
      {"three numbers: two included tests", "~9~5~6~",
       "Panel\r\nCPT Code = 80051\r\nSpecimen is Serum\r\n\r\nThis panel includes:\r\nSodium [84295]\r\n"
       "Potassium [84132]\r\n"},
      {"no number: the long form with nothing included", "",
       "Panel\r\nCPT Code = 80051\r\nSpecimen is Serum\r\n\r\nThis panel includes:\r\n"},
      {"an unreadable test is named by its number", "~9~5~77~",
       "Panel\r\nCPT Code = 80051\r\nSpecimen is Serum\r\n\r\nThis panel includes:\r\nSodium [84295]\r\n"
       "Test 77 (not available)\r\n"},
  };
  for (const auto& c : cases) {
    // Only a list of exactly one number gives the short form; in a longer list the first number is
    // not listed and each later one is.
    PanelRecord panel{1, "Panel", "80051", "Serum", c.numbers};
    EXPECT_EQ(PanelText(panel, read), c.text) << c.name;
  }
  // Past the 999 characters the device's buffer held, the text is kept whole.
  PanelRecord big{1, std::string(2000, 'n'), "1", "s", "~1~5~5~5~"};
  // Name 2000, "\r\nCPT Code = " 13, "1", "\r\nSpecimen is " 14, "s", the included header 26, then
  // three "Sodium [84295]\r\n" of 16 each, since the repeated 5 is listed every time.
  EXPECT_EQ(PanelText(big, read).size(), 2000u + 13 + 1 + 14 + 1 + 26 + 3 * 16);
}
}  // namespace
