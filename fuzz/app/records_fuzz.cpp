// Index, detail and test records over arbitrary bytes: the input is one record's decoded bytes.
// It goes through the pure splits (index, detail and test-name records, the entry kind, the test
// list of the widened bytes, the monograph record's sixteen fields), each checked to stay inside
// the record, and then through the real readers: the same bytes stored as the only record of
// "QLXIdxMst.pdb", "QLXIdxDtl.pdb", "QLXest.pdb" and "QLXSCtMst.pdb" in a content folder of this
// process, read with ReadIndexRecord, ReadDetailRecord, ReadTestRecord, ReadSystemRecord and
// TestNameOf, the test list parsed with ParseTestList.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browse/index_records.h"
#include "browse/lookup.h"
#include "browse/sublists.h"
#include "browse/system_browser.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/error_boxes.h"
#include "content/pdb.h"
#include "content/pdb_image.h"
#include "monograph/document.h"
#include "fuzz/harness.h"
#include "platform/testing.h"

namespace {
using fuzz::Check;

const char* const kDatabases[] = {"QLXIdxMst.pdb", "QLXIdxDtl.pdb", "QLXest.pdb", "QLXSCtMst.pdb"};

struct Folder {
  std::string dir;
  Folder() {
    dir = fuzz::MakeScratchFolder("fuzz_records");
    SetContentFolderOverride(std::wstring(dir.begin(), dir.end()));
  }
  ~Folder() {
    for (const char* f : kDatabases) remove((dir + "/" + f).c_str());
    rmdir(dir.c_str());
  }
  std::string Path(const char* name) const { return dir + "/" + name; }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

// The text of a split field: it lies in the record and holds no zero byte.
void CheckText(const std::string& text, const unsigned char* record, size_t length) {
  Check(text.size() <= length && text.find('\0') == std::string::npos);
  if (!text.empty())
    Check(memmem(record, length, text.data(), text.size()) != nullptr);
}

// The number of pieces of a test list is one more than its commas.
void CheckTestList(const std::string& tests) {
  std::wstring wide = CodePageToWideString(std::string_view(tests));
  std::vector<int> numbers = ParseTestNumbers(wide);
  size_t commas = 0;
  for (wchar_t c : wide) commas += c == L',';
  Check(numbers.size() == commas + 1);
}

void Split(const unsigned char* record, size_t length) {
  IndexRecord index;
  if (SplitIndexRecord(record, length, &index)) {
    Check(length >= 16 && index.self == BigEndian32At(record));
    CheckText(index.name, record, length);
    CheckText(index.tests, record, length);
    Check(16 + index.name.size() + (index.tests.empty() ? 0 : 1 + index.tests.size()) <= length);
    int kind = EntryKind(index.tests);
    Check(kind == (index.tests.empty() ? 0 : index.tests.find(',') != std::string::npos ? 1 : 2));
    CheckTestList(index.tests);
  } else {
    Check(length < 16);
  }
  DetailRecord detail;
  if (SplitDetailRecord(record, length, &detail)) {
    CheckText(detail.name, record, length);
    CheckText(detail.tests, record, length);
    CheckTestList(detail.tests);
  } else {
    Check(length < 8);
  }
  SystemRecord system;
  if (SplitSystemRecord(record, length, &system)) {
    Check(length >= 12 && system.numbers[2] == BigEndian32At(record + 8));
    CheckText(system.name, record, length);
  } else {
    Check(length < 12);
  }
  uint32_t testNo = 0;
  std::string name;
  if (SplitTestName(record, length, &testNo, &name)) {
    CheckText(name, record, length);
  } else {
    Check(length < 4);
  }
  TestFields fields;
  uint32_t number = SplitTestRecord(record, length, &fields);
  Check(number == (length >= 4 ? BigEndian32At(record) : 0));
  const char* begin = reinterpret_cast<const char*>(record);
  for (int f = 0; f < kTestFields; f++) {
    if (fields.length[f] == 0) continue;
    Check(fields.text[f] >= begin + 4 && fields.text[f] + fields.length[f] <= begin + length);
    Check(memchr(fields.text[f], 0, fields.length[f]) == nullptr);
  }
  // The whole record as a test list, as a list field without its zero byte would be read.
  CheckTestList(std::string(begin, length));
}

void WriteDatabases(const std::string& record) {
  for (const char* file : kDatabases) {
    std::string image = PdbImage(file, {record});
    fuzz::WriteFile(TheFolder().Path(file), image.data(), image.size());
  }
}

FILE* Open(const wchar_t* name) {
  char path[kContentPathBuffer];
  BuildContentPath(name, path);
  return PdbOpen(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    QxTestReset();
    QxSetAutoAnswerMessageBoxes(true);
    ShowContentErrorsInMessageBoxes();  // as the program does
    TheFolder();
    return true;
  }();
  (void)ready;
  if (size > 65536) return 0;

  // The pure splits on a buffer of exactly the record's length, so a read past it is caught.
  std::vector<unsigned char> exact(data, data + size);
  Split(exact.empty() ? nullptr : exact.data(), exact.size());
  Split(data, size);

  // The real readers on the record stored in the databases.
  std::string record(reinterpret_cast<const char*>(data), size);
  WriteDatabases(record);
  if (FILE* db = Open(L"QLXIdxMst.pdb")) {
    IndexRecord index;
    int ok = ReadIndexRecord(1, db, &index);
    Check(ok == (size >= 16));
    if (ok) {
      Check(index.self == BigEndian32At(data));
      ParseTestList(CodePageToWideString(std::string_view(index.tests)));
      Check(g_nLastTest == int(g_testNumbers.size()) - 1 && g_nLastTest >= 0);
    }
    Check(!ReadIndexRecord(2, db, &index) && !ReadIndexRecord(0, db, &index) && !ReadIndexRecord(-1, db, &index));
    PdbClose(db);
  }
  if (FILE* db = Open(L"QLXIdxDtl.pdb")) {
    DetailRecord detail;
    int ok = ReadDetailRecord(1, db, &detail);
    Check(ok == (size >= 8));
    if (ok) ParseTestList(CodePageToWideString(std::string_view(detail.tests)));
    Check(!ReadDetailRecord(2, db, &detail));
    PdbClose(db);
  }
  if (FILE* db = Open(L"QLXest.pdb")) {
    uint32_t testNo = 0;
    std::string name;
    Check(ReadTestRecord(1, db, &testNo, &name) == (size >= 4));
    Check(!ReadTestRecord(2, db, &testNo, &name));
    PdbClose(db);
  }
  if (FILE* db = Open(L"QLXSCtMst.pdb")) {
    SystemRecord system;
    Check(ReadSystemRecord(kSystemCategories, db, 1, &system) == (size >= 12));
    Check(!ReadSystemRecord(kSystemTestRows, db, 2, &system) && !ReadSystemRecord(kSystemTestRows, db, -1, &system));
    PdbClose(db);
    FreeSystemRecords();
  }
  wchar_t name[32];
  wmemset(name, L'#', 32);
  TestNameOf(1, name, 8);
  Check(name[8] == L'#');  // never past the room given
  wchar_t big[600] = {};
  TestNameOf(1, big, 600);
  TestNameOf(2, big, 600);
  FreeSubListRecords();
  QxClearMessageBoxes();
  return 0;
}
