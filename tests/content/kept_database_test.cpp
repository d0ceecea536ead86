// The kept content database: it reads what the stream reader reads, with the same messages; it
// serves its kept bytes again only while the file at the same path is unchanged; and a change
// made too soon after a read for the file's times to show it is still seen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/kept_database.h"
#include "content/pdb.h"
#include "content/pdb_image.h"
#include "database_file_test.h"
#include "platform/testing.h"

namespace {

namespace fs = std::filesystem;

std::string Header(unsigned count, const std::vector<uint32_t>& offsets) {
  std::string img(kPdbHeaderSize, 'h');
  img[76] = char(count >> 8);
  img[77] = char(count & 0xFF);
  for (uint32_t off : offsets) {
    for (int shift : {24, 16, 8, 0}) img += char(off >> shift);
    img += std::string(4, '\0');
  }
  return img;
}

// Long enough for bytes read to count as settled: the file systems of the tests keep
// nanoseconds, and a file still for longer than this is kept.
void LetTheFilesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

// Record n decoded; "<null>" when it cannot be read.
std::string Decoded(const KeptDatabase::View& view, unsigned n) {
  unsigned length = 0;
  unsigned char* r = view.ReadRecord(n, &length);
  if (!r) return "<null>";
  PdbDecodeRecord(r, length);
  std::string s(reinterpret_cast<char*>(r), length);
  PdbFreeRecord(r);
  return s;
}

class KeptDatabaseTest : public DatabaseFileTest {
 protected:
  // Every record from 0 to N + 1 as "<null>" or its decoded bytes, then the messages, in a user
  // action of its own.
  template <typename Read>
  std::vector<std::string> ReadAll(unsigned count, Read read) {
    QxTap(5, 5);
    std::vector<std::string> out = {"N=" + std::to_string(count)};
    for (unsigned n = 0; n <= count + 1; n++) {
      unsigned length = 12345;
      unsigned char* r = read(n, &length);
      if (!r) {
        out.push_back(length == 0 ? "<null>" : "<null with a length>");
        continue;
      }
      PdbDecodeRecord(r, length);
      out.emplace_back(reinterpret_cast<char*>(r), length);
      PdbFreeRecord(r);
    }
    for (const QxMessageBoxRecord& m : QxMessageBoxes()) out.push_back(std::string(m.text.begin(), m.text.end()));
    QxClearMessageBoxes();
    return out;
  }

  std::vector<std::string> FromStream(const std::string& path) {
    FILE* db = PdbOpen(path.c_str());
    if (!db) return {"<not opened>"};
    std::vector<std::string> out =
        ReadAll(PdbRecordCount(db), [db](unsigned n, unsigned* length) { return PdbReadRecord(db, n, length); });
    PdbClose(db);
    return out;
  }

  std::vector<std::string> FromKept(KeptDatabase& kept, const std::string& path, bool* fromKept = nullptr) {
    KeptDatabase::View view = kept.Open(path.c_str());
    if (fromKept) *fromKept = view.FromKept();
    if (!view) return {"<not opened>"};
    return ReadAll(view.RecordCount(), [&view](unsigned n, unsigned* length) { return view.ReadRecord(n, length); });
  }
};

// Sound and broken files alike: the same records, the same lengths, the same messages, whether
// the file was just read or its bytes were kept.
TEST_F(KeptDatabaseTest, ReadsWhatTheStreamReaderReads) {
  const std::string stored = [] {
    std::string s = "aaaabbbbcccc";
    PdbEncodeRecord(reinterpret_cast<unsigned char*>(s.data()), unsigned(s.size()));
    return s;
  }();
  const uint32_t base = uint32_t(kPdbHeaderSize + 3 * kPdbEntrySize), size = base + 12;
  struct Case {
    const char* what;
    std::string image;
  } cases[] = {
      {"three records", PdbImage("t.pdb", {"one", "second", "the third"})},
      {"no records", Header(0, {})},
      {"record 2 empty", Header(3, {base, base + 4, base + 4}) + stored},
      {"record 2 beyond the end", Header(3, {base, size + 100, base + 8}) + stored},
      {"the last record beyond the end", Header(3, {base, base + 4, size + 1}) + stored},
      {"entries out of order", Header(3, {base, base + 8, base + 4}) + stored},
      {"count claims more entries than the file holds", Header(70, {base, base + 4}) + stored},
      {"file ends inside the entry list", (Header(3, {base}) + stored).substr(0, kPdbHeaderSize + kPdbEntrySize + 3)},
      {"shorter than the header", Header(5, {}).substr(0, 40)},
      {"empty file", ""},
  };
  std::vector<std::string> paths;
  for (size_t i = 0; i < std::size(cases); i++) paths.push_back(Write("c" + std::to_string(i) + ".pdb", cases[i].image));
  LetTheFilesSettle();
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(cases[i].what);
    KeptDatabase kept;
    std::vector<std::string> expected = FromStream(paths[i]);
    bool fromKept = true;
    EXPECT_EQ(FromKept(kept, paths[i], &fromKept), expected);
    EXPECT_FALSE(fromKept) << "the first operation reads the file";
    EXPECT_EQ(FromKept(kept, paths[i], &fromKept), expected);
    EXPECT_TRUE(fromKept) << "the second serves what the first read";
  }
}

// Between two operations the file changes; the second sees the change, as a fresh read does.
TEST_F(KeptDatabaseTest, AChangedFileIsReadAgain) {
  const std::string before = PdbImage("t.pdb", {"one", "two", "three"});
  struct Case {
    const char* what;
    void (*change)(const std::string& path);
    bool opens;
  } cases[] = {
      {"rewritten in place, same size",
       [](const std::string& path) {
         std::fstream(path, std::ios::binary | std::ios::in | std::ios::out).seekp(-3, std::ios::end) << "XYZ";
       },
       true},
      {"replaced by another file",
       [](const std::string& path) {
         std::ofstream(path + ".new", std::ios::binary) << PdbImage("t.pdb", {"uno", "dos", "tres"});
         fs::rename(path + ".new", path);
       },
       true},
      {"grown by two records",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary | std::ios::trunc) << PdbImage("t.pdb", {"one", "two", "three", "4", "5"});
       },
       true},
      {"cut to its header", [](const std::string& path) { fs::resize_file(path, kPdbHeaderSize + 4); }, true},
      {"removed", [](const std::string& path) { fs::remove(path); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Write("d.pdb", before);
    LetTheFilesSettle();
    KeptDatabase kept;
    FromKept(kept, path);
    bool fromKept = false;
    ASSERT_EQ(FromKept(kept, path, &fromKept), FromStream(path));
    ASSERT_TRUE(fromKept);
    c.change(path);
    std::vector<std::string> fresh = FromStream(path);
    EXPECT_EQ(FromKept(kept, path, &fromKept), fresh);
    EXPECT_FALSE(fromKept);
    if (!c.opens) {
      EXPECT_EQ(fresh, std::vector<std::string>{"<not opened>"});
      std::vector<std::wstring> told;
      for (const QxMessageBoxRecord& m : QxMessageBoxes()) told.push_back(m.text);
      EXPECT_EQ(told, std::vector<std::wstring>(2, L"Database could not be opened")) << "one per attempt, as before";
      QxClearMessageBoxes();
    }
  }
}

// Every operation opens its database, kept bytes or not: one that cannot be opened (here no
// file descriptor is left) says so as a fresh read does, and its kept bytes are let go.
TEST_F(KeptDatabaseTest, AKeptDatabaseThatCannotBeOpenedSaysSo) {
  std::string path = Write("x.pdb", PdbImage("x.pdb", {"one", "two"}));
  LetTheFilesSettle();
  KeptDatabase kept;
  std::vector<std::string> fresh = FromKept(kept, path);
  bool fromKept = false;
  ASSERT_EQ(FromKept(kept, path, &fromKept), fresh);
  ASSERT_TRUE(fromKept);

  int lowest = open("/dev/null", O_RDONLY);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit none = before;
  none.rlim_cur = rlim_t(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  QxClearMessageBoxes();
  std::vector<std::string> starved = FromKept(kept, path, &fromKept);
  std::vector<QxMessageBoxRecord> messages = QxMessageBoxes();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);

  EXPECT_EQ(starved, std::vector<std::string>{"<not opened>"});
  EXPECT_FALSE(fromKept);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, L"Database could not be opened");
  QxClearMessageBoxes();
  EXPECT_EQ(FromKept(kept, path, &fromKept), fresh);
  EXPECT_FALSE(fromKept) << "the bytes of a database that could not be opened are read again";
}

// The same file name in another content folder is another database.
TEST_F(KeptDatabaseTest, AnotherFolderIsAnotherDatabase) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  std::string a = Write("a/x.pdb", PdbImage("x.pdb", {"from a"}));
  std::string b = Write("b/x.pdb", PdbImage("x.pdb", {"from b", "two"}));
  LetTheFilesSettle();
  KeptDatabase kept;
  FromKept(kept, a);
  EXPECT_EQ(FromKept(kept, b), FromStream(b));
  bool fromKept = true;
  EXPECT_EQ(FromKept(kept, a, &fromKept), FromStream(a));
  EXPECT_FALSE(fromKept);
}

// A change made right after a read, which a file system's timestamp granularity could hide (here:
// the same size and the modification time set back to what it was), is seen by the next
// operation: bytes read so soon after the file's last change are not kept for later. (Where the
// kernel stamps times from a clock of coarse ticks, the write lands in the read's tick and only
// that rule tells; where it stamps a time looked at since with a fine clock, the status-change
// time tells as well.)
TEST_F(KeptDatabaseTest, AChangeRightAfterAReadIsSeen) {
  for (int attempt = 0; attempt < 5; attempt++) {
    std::string path = Write("r.pdb", PdbImage("r.pdb", {"first", "second"}));
    struct stat was;
    ASSERT_EQ(stat(path.c_str(), &was), 0);
    KeptDatabase kept;
    kept.Open(path.c_str()).Close();
    // Within microseconds of the write and the read, mostly inside one tick of the clock that
    // stamps the file's times.
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "abc", 3, off_t(was.st_size - 3)), 3);
    close(fd);
    timespec times[2] = {was.st_atim, was.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    bool fromKept = true;
    ASSERT_EQ(FromKept(kept, path, &fromKept), FromStream(path)) << "attempt " << attempt;
    EXPECT_FALSE(fromKept);
  }
}

// The message box of an unreadable record runs a message loop; work done meanwhile may read
// another database through the same KeptDatabase. The interrupted operation goes on with the
// bytes it began with (the sanitizers watch for a read of released memory).
TEST_F(KeptDatabaseTest, AReadInsideTheMessageBoxLeavesTheOperationItsBytes) {
  const uint32_t base = uint32_t(kPdbHeaderSize + 3 * kPdbEntrySize);
  std::string a = "aaaa", c = "cccc";
  PdbEncodeRecord(reinterpret_cast<unsigned char*>(a.data()), 4);
  PdbEncodeRecord(reinterpret_cast<unsigned char*>(c.data()), 4);
  std::string broken = Write("b.pdb", Header(3, {base, base + 4, base + 4}) + a + c);  // record 2 empty
  std::string other = Write("o.pdb", PdbImage("o.pdb", {"other"}));
  KeptDatabase kept;
  KeptDatabase::View view = kept.Open(broken.c_str());
  ASSERT_TRUE(view);
  QxSetAutoAnswerMessageBoxes(false);
  std::string readMeanwhile;
  QxQueueAction([&] { readMeanwhile = Decoded(kept.Open(other.c_str()), 1); });
  QxQueueCommands("key Enter");  // answers the message box
  EXPECT_EQ(view.ReadRecord(2), nullptr);
  EXPECT_EQ(readMeanwhile, "other");
  EXPECT_EQ(Decoded(view, 3), "cccc");
}

// A file too large to keep is read through a stream for each operation.
TEST_F(KeptDatabaseTest, AFileTooLargeToKeepIsReadThroughAStream) {
  std::string big(kKeptDatabaseLimit + 1, 'x');
  std::string path = Write("big.pdb", PdbImage("big.pdb", {"small", big}));
  LetTheFilesSettle();
  KeptDatabase kept;
  for (int i = 0; i < 2; i++) {
    KeptDatabase::View view = kept.Open(path.c_str());
    ASSERT_TRUE(view);
    EXPECT_FALSE(view.FromKept());
    EXPECT_EQ(view.RecordCount(), 2u);
    EXPECT_EQ(Decoded(view, 1), "small");
    EXPECT_EQ(Decoded(view, 2).size(), big.size());
  }
}

}  // namespace
