// The content database reader: record addressing, the record transform, failure messages, and
// broken files (each built here, with a comment saying what is broken), which must give an
// unreadable record and never a read outside the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/pdb.h"
#include "content/pdb_image.h"
#include "database_file_test.h"
#include "platform/testing.h"

namespace {

// A database image: header with `count`, the given entry offsets (as stored), then `data`.
std::string RawImage(unsigned count, const std::vector<uint32_t>& offsets, const std::string& data) {
  std::string img(kPdbHeaderSize, 'h');  // header fields other than the count are never read
  img[76] = char(count >> 8);
  img[77] = char(count & 0xFF);
  for (uint32_t off : offsets) {
    img += char(off >> 24);
    img += char(off >> 16);
    img += char(off >> 8);
    img += char(off);
    img += std::string(4, '\0');
  }
  return img + data;
}

std::string Stored(std::string plain) {
  PdbEncodeRecord(reinterpret_cast<unsigned char*>(plain.data()), unsigned(plain.size()));
  return plain;
}

class PdbTest : public DatabaseFileTest {
 protected:
  void TearDown() override {
    if (db_) PdbClose(db_);
    DatabaseFileTest::TearDown();
  }

  // Each image is a database of its own, in a file of its own.
  FILE* Open(const std::string& image) {
    path_ = Write("t" + std::to_string(++files_) + ".pdb", image);
    if (db_) PdbClose(db_);
    db_ = PdbOpen(path_.c_str());
    return db_;
  }

  // Reads and decodes record n; "<null>" when it cannot be read.
  std::string Read(unsigned n) {
    unsigned size = 12345;
    unsigned char* r = PdbReadRecord(db_, n, &size);
    // The length comes with the bytes, and agrees with a separate look at the same file.
    EXPECT_EQ(size, PdbRecordSize(db_, n));
    if (!r) {
      EXPECT_EQ(size, 0u);
      return "<null>";
    }
    PdbDecodeRecord(r, size);
    std::string s(reinterpret_cast<char*>(r), size);
    PdbFreeRecord(r);
    return s;
  }

  std::vector<std::wstring> Messages() {
    std::vector<std::wstring> out;
    for (const QxMessageBoxRecord& m : QxMessageBoxes()) {
      EXPECT_EQ(m.caption, L"Error");
      out.push_back(m.text);
    }
    QxClearMessageBoxes();
    return out;
  }

  std::string path_;
  int files_ = 0;
  FILE* db_ = nullptr;
};

TEST_F(PdbTest, RecordsAreBoundedByTheNextEntryAndTheLastByTheFileEnd) {
  ASSERT_TRUE(Open(PdbImage("t.pdb", {"one", "second", "the third"})));
  EXPECT_EQ(PdbRecordCount(db_), 3u);
  EXPECT_EQ(Read(1), "one");
  EXPECT_EQ(Read(2), "second");
  EXPECT_EQ(Read(3), "the third");
  EXPECT_EQ(PdbRecordSize(db_, 3), 9u);
  // Above N, and record 0: no record and no message.
  EXPECT_EQ(Read(4), "<null>");
  EXPECT_EQ(PdbRecordSize(db_, 4), 0u);
  EXPECT_EQ(Read(0), "<null>");
  EXPECT_EQ(PdbRecordSize(db_, 0), 0u);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(PdbClose(db_), 1);
  db_ = nullptr;
}

TEST_F(PdbTest, EmptyRecordsShowTheirNumber) {
  const unsigned base = unsigned(kPdbHeaderSize + 6 * kPdbEntrySize);
  // Entries 5 and 6 hold the same offset: record 5 is empty.
  ASSERT_TRUE(Open(RawImage(6, {base, base + 1, base + 2, base + 3, base + 4, base + 4}, Stored("abcd") + Stored("z"))));
  EXPECT_EQ(Read(5), "<null>");
  EXPECT_EQ(PdbRecordSize(db_, 5), 0u);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Record No. : 5"});
  EXPECT_EQ(Read(6), "z");
  // The last record's offset equals the file size: empty as well.
  const unsigned end = unsigned(kPdbHeaderSize + 2 * kPdbEntrySize + 2);
  ASSERT_TRUE(Open(RawImage(2, {end - 2, end}, Stored("ab"))));
  EXPECT_EQ(Read(1), "ab");
  EXPECT_EQ(Read(2), "<null>");
  EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Record No. : 2"});
}

TEST_F(PdbTest, NoRecordsAndAnyHeaderFieldsAreAccepted) {
  ASSERT_TRUE(Open(RawImage(0, {}, "")));
  EXPECT_EQ(PdbRecordCount(db_), 0u);
  for (unsigned n : {1u, 2u, 65535u}) EXPECT_EQ(Read(n), "<null>");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PdbTest, MissingFileIsReportedOnEveryAttempt) {
  std::string path = (dir_ / "absent.pdb").string();
  EXPECT_EQ(PdbOpen(path.c_str()), nullptr);
  EXPECT_EQ(PdbOpen(path.c_str()), nullptr);
  EXPECT_EQ(PdbOpen(""), nullptr);  // what BuildContentPath leaves for a path that does not fit
  EXPECT_EQ(Messages(), std::vector<std::wstring>(3, L"Database could not be opened"));
}

TEST_F(PdbTest, TransformDependsOnlyOnThePositionInTheRecord) {
  std::string plain(3 * kPdbRecordModulus, '\0');
  for (size_t i = 0; i < plain.size(); i++) plain[i] = char(i * 7 + 3);
  ASSERT_TRUE(Open(PdbImage("t.pdb", {"x", plain, plain})));
  EXPECT_EQ(Read(2), plain);
  EXPECT_EQ(Read(3), plain);
  // The same plain bytes are stored alike wherever they lie, and a stored byte decodes the same
  // at positions i and i + M.
  unsigned char* a = PdbReadRecord(db_, 2);
  unsigned char* b = PdbReadRecord(db_, 3);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(memcmp(a, b, plain.size()), 0);
  PdbFreeRecord(a);
  PdbFreeRecord(b);
  for (unsigned i : {0u, 5u, kPdbRecordModulus - 1}) {
    unsigned char at[2 * kPdbRecordModulus] = {};
    at[i] = at[i + kPdbRecordModulus] = 0x5A;
    PdbDecodeRecord(at, i + kPdbRecordModulus + 1);
    EXPECT_EQ(at[i], at[i + kPdbRecordModulus]) << i;
  }
  // Encoding and decoding are exact inverses for every byte at every position class.
  std::vector<unsigned char> all(256 * kPdbRecordModulus);
  for (size_t i = 0; i < all.size(); i++) all[i] = (unsigned char)(i / kPdbRecordModulus);
  std::vector<unsigned char> copy = all;
  PdbEncodeRecord(copy.data(), unsigned(copy.size()));
  PdbDecodeRecord(copy.data(), unsigned(copy.size()));
  EXPECT_EQ(copy, all);
}

TEST_F(PdbTest, BigEndianFields) {
  const unsigned char bytes[4] = {0x12, 0x34, 0x56, 0x78};
  uint16_t s;
  uint32_t l;
  memcpy(&s, bytes, 2);
  memcpy(&l, bytes, 4);
  EXPECT_EQ(BigEndian16(s), 0x1234);
  EXPECT_EQ(BigEndian32(l), 0x12345678u);
  EXPECT_EQ(BigEndian32At(bytes), 0x12345678u);
}

// Broken files: every case is a record that cannot be read, with its message, and no read
// outside the file (the sanitizers watch the reads).
TEST_F(PdbTest, BrokenBoundsMakeTheRecordUnreadable) {
  const unsigned base = unsigned(kPdbHeaderSize + 3 * kPdbEntrySize);
  const std::string data = Stored("aaaa") + Stored("bbbb") + Stored("cccc");
  const unsigned size = base + 12;
  struct Case {
    const char* what;
    std::string image;
    unsigned record;
  } cases[] = {
      {"offset of record 2 beyond the end of the file", RawImage(3, {base, size + 100, base + 8}, data), 2},
      {"offset of the last record beyond the end of the file", RawImage(3, {base, base + 4, size + 1}, data), 3},
      {"huge offset (would ask for gigabytes)", RawImage(3, {base, 0xFFFFFFF0u, 0xFFFFFFFFu}, data), 2},
      {"entries out of order: record 2 starts after record 3", RawImage(3, {base, base + 8, base + 4}, data), 2},
      {"record 1 ends before it starts", RawImage(3, {base + 8, base, base + 4}, data), 1},
      {"count claims 3 entries but the file ends inside the entry list",
       RawImage(3, {base}, "").substr(0, kPdbHeaderSize + kPdbEntrySize + 3), 1},
      {"entry of record 2 present but the entry of record 3, its end, cut off",
       RawImage(3, {base, base + 4}, ""), 2},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(c.image)) << c.what;
    EXPECT_EQ(Read(c.record), "<null>") << c.what;
    EXPECT_EQ(PdbRecordSize(db_, c.record), 0u) << c.what;
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Record No. : " + std::to_wstring(c.record)}) << c.what;
  }
}

// The record count is the number of entries the file holds: no more than fit between the header
// and the first record's data, or the end of the file when that offset is no use.
TEST_F(PdbTest, CountIsTheEntriesTheFileHolds) {
  const std::string two = PdbImage("t.pdb", {"one", "two"});
  std::string claims70 = two;
  claims70[77] = 70;
  const unsigned base = unsigned(kPdbHeaderSize + 2 * kPdbEntrySize);
  struct Case {
    const char* what;
    std::string image;
    unsigned count;
  } cases[] = {
      {"as claimed", two, 2},
      {"claims 70, holds 2 entries before the first record", claims70, 2},
      {"claims 70, first offset beyond the file: entries up to the end",
       RawImage(70, {0xFFFFFF00u, base}, Stored("ab")), 2},
      {"claims 70, first offset inside the header: entries up to the end",
       RawImage(70, {4, base}, Stored("ab")), 2},
      {"claims 1 of 2", RawImage(1, {base, base + 1}, Stored("ab")), 1},
      {"header and a part of an entry", RawImage(3, {base}, "").substr(0, kPdbHeaderSize + 5), 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(c.image)) << c.what;
    EXPECT_EQ(PdbRecordCount(db_), c.count) << c.what;
    EXPECT_EQ(PdbRecordCountOf(reinterpret_cast<const unsigned char*>(c.image.data()), c.image.size()), c.count)
        << c.what;
    EXPECT_EQ(Read(c.count + 1), "<null>") << c.what;
  }
  ASSERT_TRUE(Open(claims70));
  EXPECT_EQ(Read(2), "two") << "the last entry held runs to the end of the file";
  EXPECT_TRUE(Messages().empty()) << "no record past the entries held is tried";
}

// A database whose every record is broken tells its first unreadable record once per user
// action; the other records are passed over in silence.
TEST_F(PdbTest, UnreadableRecordsAreToldOncePerDatabaseAndUserAction) {
  const unsigned size = unsigned(kPdbHeaderSize + 5 * kPdbEntrySize);
  std::vector<uint32_t> beyond(5, size + 100);
  ASSERT_TRUE(Open(RawImage(5, beyond, "")));
  std::string other = (dir_ / "u.pdb").string();
  std::ofstream(other, std::ios::binary) << RawImage(2, {size + 7, size + 9}, "");
  FILE* second = PdbOpen(other.c_str());
  ASSERT_TRUE(second);
  for (unsigned n = 1; n <= 5; n++) EXPECT_EQ(Read(n), "<null>");
  EXPECT_EQ(PdbReadRecord(second, 2), nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Record No. : 1", L"Record No. : 2"}))
      << "one message for each database";
  // Opening the same database again within the action tells nothing more.
  PdbClose(db_);
  db_ = PdbOpen(path_.c_str());
  ASSERT_TRUE(db_);
  EXPECT_EQ(Read(3), "<null>");
  EXPECT_TRUE(Messages().empty());
  // The next user action tells it again, once.
  QxTap(5, 5);
  for (unsigned n = 5; n >= 1; n--) EXPECT_EQ(Read(n), "<null>");
  EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Record No. : 5"});
  PdbClose(second);
}

TEST_F(PdbTest, ShortFilesHaveNoRecords) {
  // Shorter than the header: no count can be read.
  for (size_t len : {size_t(0), size_t(1), kPdbHeaderSize - 1}) {
    ASSERT_TRUE(Open(RawImage(5, {}, "").substr(0, len)));
    EXPECT_EQ(PdbRecordCount(db_), 0u);
    EXPECT_EQ(Read(1), "<null>");
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PdbTest, MemoryBoundsAgreeWithTheStreamReader) {
  const unsigned base = unsigned(kPdbHeaderSize + 3 * kPdbEntrySize);
  std::string img = RawImage(3, {base, base + 8, base + 4}, std::string(12, 'x'));
  const unsigned char* p = reinterpret_cast<const unsigned char*>(img.data());
  size_t start = 0, length = 0;
  bool broken = false;
  EXPECT_EQ(PdbRecordCountOf(p, img.size()), 3u);
  EXPECT_EQ(PdbRecordBounds(p, img.size(), 1, &start, &length, &broken), 1);
  EXPECT_EQ(start, base);
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(PdbRecordBounds(p, img.size(), 2, &start, &length, &broken), 0);
  EXPECT_TRUE(broken);
  EXPECT_EQ(PdbRecordBounds(p, img.size(), 3, &start, &length, &broken), 1);
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(PdbRecordBounds(p, img.size(), 4, &start, &length, &broken), 0);
  EXPECT_FALSE(broken);
}

}  // namespace
