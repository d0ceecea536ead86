// The record layouts of the appendix and annotation databases on whole, short and broken records.
#include <gtest/gtest.h>

#include <string>

#include "appendix/records.h"
#include "content_fixture.h"

namespace {
const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(AppendixRecords, Category) {
  AppendixCategory c;
  // Twelve number bytes, then the name and its NUL; the bytes after the NUL are not part of the
  // name. The last number is 0xFFFFFFFF to show that it comes back unchanged at full width.
  std::string whole = BigEndian(7) + BigEndian(3) + BigEndian(0xFFFFFFFFu) + "Name" + '\0' + "ignored";
  ASSERT_TRUE(SplitAppendixCategory(Bytes(whole), whole.size(), &c));
  EXPECT_EQ(c.number, 7u);
  EXPECT_EQ(c.first, 3u);
  EXPECT_EQ(c.last, 0xFFFFFFFFu);
  EXPECT_EQ(c.name, "Name");
  // 14 bytes keep the 12 number bytes and only "Na" with no NUL, so the name stops at the end of
  // the record.
  std::string unterminated = whole.substr(0, 14);  // the name runs to the end of the record
  ASSERT_TRUE(SplitAppendixCategory(Bytes(unterminated), unterminated.size(), &c));
  EXPECT_EQ(c.name, "Na");
  // At 12 bytes the record is accepted with an empty name; 11 bytes, too short for the three
  // numbers, is refused, and so is a null record.
  EXPECT_TRUE(SplitAppendixCategory(Bytes(whole), 12, &c));
  EXPECT_EQ(c.name, "");
  EXPECT_FALSE(SplitAppendixCategory(Bytes(whole), 11, &c));
  EXPECT_FALSE(SplitAppendixCategory(nullptr, 0, &c));
}

TEST(AppendixRecords, ItemEntryAndAnnotation) {
  struct {
    std::string record;
    bool ok;
    std::string title, body;
  } items[] = {
      {BigEndian(5) + BigEndian(1) + "Title" + '\0' + "<p>b</p>" + '\0', true, "Title", "<p>b</p>"},
      {BigEndian(5) + BigEndian(1) + "Title" + '\0' + "<p>b", true, "Title", "<p>b"},  // no final NUL
      {BigEndian(5) + BigEndian(1) + "Title", true, "Title", ""},                      // no body
      {BigEndian(5) + BigEndian(1), true, "", ""},
      {BigEndian(5) + "abc", false, "", ""},
  };
  for (auto& c : items) {
    // The five records are 23, 18, 13, 8 and 7 bytes, so the size alone tells which case failed.
    SCOPED_TRACE(c.record.size());
    AppendixItem item = {};
    // An item needs its two numbers, 8 bytes. The 7-byte record, with one number and three bytes
    // of text, is refused.
    ASSERT_EQ(SplitAppendixItem(Bytes(c.record), c.record.size(), &item), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(item.target, 5u);
    EXPECT_EQ(item.title, c.title);
    EXPECT_EQ(item.body, c.body);
  }
  AppendixEntry e;
  std::string entry = BigEndian(2) + "PreTest" + '\0' + "<p>x</p>" + '\0';
  ASSERT_TRUE(SplitAppendixEntry(Bytes(entry), entry.size(), &e));
  EXPECT_EQ(e.title, "PreTest");
  EXPECT_EQ(e.body, "<p>x</p>");
  // Three bytes cannot hold the entry's 4-byte number, so the split fails.
  EXPECT_FALSE(SplitAppendixEntry(Bytes(entry), 3, &e));

  std::string_view text;
  // The annotation text keeps its CR LF as it is.
  std::string note = BigEndian(1) + "line\r\nline" + '\0';
  ASSERT_TRUE(SplitAnnotation(Bytes(note), note.size(), &text));
  EXPECT_EQ(text, "line\r\nline");
  EXPECT_FALSE(SplitAnnotation(Bytes(note), 3, &text));
}
}  // namespace
