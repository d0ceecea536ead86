// The state files of the content folder over arbitrary bytes: the input is cut at "|||" into the
// contents of "Navigation.txt", "Preference.txt", "Dispref.001" and "History.txt" (a file whose
// piece is missing is removed, so missing and empty files are both reached). The operations of
// the trail, the section stack, the disclaimer choice and the history run on the files as given,
// each group of them on a fresh copy of the files, and what the readers return is checked against
// the bytes. The last entry's reading and the start-up's reading of all files run for every
// input; of the eight other groups, each runs when its bit of the fifth byte from the end is set
// (every group for inputs shorter than five bytes), so an input costs half the whole walk on
// average while every choice of groups stays one byte away.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_path.h"
#include "content/error_boxes.h"
#include "monograph/document.h"
#include "navigation/history.h"
#include "navigation/sections.h"
#include "navigation/statefile.h"
#include "navigation/trail.h"
#include "fuzz/harness.h"
#include "platform/testing.h"
#include "shell/startup_dialog.h"

namespace {
using fuzz::Check;

constexpr size_t kMaxInput = 1024;  // also in fuzz_state_files.options (-max_len)
const char* const kFiles[] = {"Navigation.txt", "Preference.txt", "Dispref.001", "History.txt"};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

// The process's own content folder, removed at exit.
struct Folder {
  std::string dir;
  Folder() {
    dir = fuzz::MakeScratchFolder("fuzz_state_files");
    SetContentFolderOverride(std::wstring(dir.begin(), dir.end()));
  }
  ~Folder() {
    for (const char* f : kFiles) {
      remove((dir + "/" + f).c_str());
      remove((dir + "/" + f + ".tmp").c_str());
    }
    rmdir(dir.c_str());
  }
  std::string Path(const char* name) const { return dir + "/" + name; }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

struct Pieces {
  std::string text[kFileCount];
  bool present[kFileCount] = {};
};

Pieces Split(const uint8_t* data, size_t size) {
  Pieces p;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  for (size_t i = 0; i < kFileCount && at <= all.size(); i++) {
    size_t cut = all.find("|||", at);
    p.present[i] = true;
    p.text[i] = std::string(all.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
    if (cut == std::string_view::npos) break;
    at = cut + 3;
  }
  return p;
}

// Bits of the files: before a group of steps, those that the groups before it may have changed
// are written again (writing all four before every step made the target spend its time on file
// creation).
enum : unsigned { kTrail = 1, kSections = 2, kDisclaimer = 4, kHistory = 8, kAllFiles = 15 };

// The groups of steps an input may run, as bits of its choice byte.
enum : unsigned {
  kPops = 1, kBaseAndSecond = 2, kSettle = 4, kAppend = 8, kReset = 16, kSectionStack = 32, kDisclaimerChoice = 64,
  kHistoryWrite = 128
};

void WriteAll(const Pieces& p, unsigned which = kAllFiles) {
  // A history replacement an earlier step left waiting for the idle time is made first: made
  // later, it would overwrite the file written here.
  MakeWaitingReplacements();
  for (size_t i = 0; i < kFileCount; i++) {
    if (!(which & (1u << i))) continue;
    std::string path = TheFolder().Path(kFiles[i]);
    if (!p.present[i]) {
      remove(path.c_str());
      continue;
    }
    fuzz::WriteFile(path, p.text[i].data(), p.text[i].size());
  }
}

std::string ReadBack(const char* name, bool* exists) {
  std::string out;
  *exists = fuzz::ReadFile(TheFolder().Path(name), &out);
  return out;
}

// CurrentPlace's code is always a terminated text of at most 7 characters.
void CheckPlace() { Check(strnlen(CurrentPlace.code, sizeof CurrentPlace.code) < sizeof CurrentPlace.code); }

// A file that an operation may only shorten or leave alone is a prefix of what it was.
void CheckPrefix(const char* name, const std::string& before, bool existed) {
  bool exists;
  std::string after = ReadBack(name, &exists);
  Check(exists == existed);
  Check(after.size() <= before.size() && before.compare(0, after.size(), after) == 0);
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
  if (size > kMaxInput) size = kMaxInput;  // the state files are small; longer inputs only slow the run
  const Pieces p = Split(data, size);
  const std::string& trail = p.text[0];
  const bool trailExists = p.present[0];
  // A number taken from the input for the operations that take one.
  int32_t number = 0;
  if (size >= 4) memcpy(&number, data + size - 4, 4);
  const unsigned groups = size >= 5 ? data[size - 5] : 0xFF;
  unsigned dirty = 0;  // files that steps have changed since they were written from the input
  auto fresh = [&] {
    WriteAll(p, dirty);
    dirty = 0;
  };

  // The last entry: its text lies in the file at the position given, ends with its only ";".
  WriteAll(p);
  std::string entry;
  long position = -2;
  bool found = PeekLastEntry(&entry, &position);
  if (found) {
    Check(!entry.empty() && entry.back() == ';' && entry.find(';') == entry.size() - 1);
    Check(position >= 0 && size_t(position) + entry.size() <= trail.size());
    Check(trail.compare(size_t(position), entry.size(), entry) == 0);
  } else {
    Check(entry.empty() && position == -1);
  }
  ParseEntry(entry.c_str());
  CheckPlace();
  std::string raw = trail;  // the raw bytes as an entry: they end at their first zero byte
  ParseEntry(raw.c_str());
  CheckPlace();
  ParseEntry(nullptr);
  CheckPlace();

  if (groups & kPops) {
    fresh();
    PopLastEntry();
    dirty |= kTrail;
    CheckPrefix(kFiles[0], trail, trailExists);
    {
      bool exists;
      std::string after = ReadBack(kFiles[0], &exists);
      if (found) Check(after.size() == size_t(position));
    }
    fresh();
    PopLastEntryUnlessBase();
    dirty |= kTrail;
    CheckPrefix(kFiles[0], trail, trailExists);
  }

  if (groups & kBaseAndSecond) {
    fresh();
    int tab = -7, item = -7;
    bool base = ReadBaseEntry(&tab, &item);
    if (!trailExists) Check(!base);
    ReadSecondEntry(long(trail.size()));
    ReadSecondEntry(number);
    dirty |= kTrail;
    CheckPlace();
  }

  if (groups & kSettle) {
    for (int replace : {0, 1}) {
      fresh();
      int settled = SettleSystemEntry(replace);
      dirty |= kTrail;
      Check(settled == 0 || settled == 1);
      bool exists;
      std::string after = ReadBack(kFiles[0], &exists);
      Check(exists == trailExists);
      if (settled == 0) {
        Check(found && entry == "S@0@0@0;" && after == trail.substr(0, size_t(position)) + "S@0@1@0;");
      } else {
        CheckPrefix(kFiles[0], trail, trailExists);
      }
    }
  }

  // The place just parsed from the raw bytes written back as an entry, then read again.
  if (groups & kAppend) {
    fresh();
    ParseEntry(raw.c_str());
    AppendPlace();
    dirty |= kTrail;
    CheckPlace();
    if (trailExists && (trail.empty() || trail.back() == ';')) {
      Place written = CurrentPlace;
      std::string again;
      long at;
      if (written.code[0] && !strpbrk(written.code, ";@") && PeekLastEntry(&again, &at)) {
        ParseEntry(again.c_str());
        Check(memcmp(CurrentPlace.code, written.code, sizeof written.code) == 0);
        Check(CurrentPlace.major == written.major && CurrentPlace.minor == written.minor &&
              CurrentPlace.testNo == written.testNo);
      }
    }
  }

  if (groups & kReset) {
    fresh();
    for (int t : {1, 2, 3, int(number)}) {
      ResetTrail(t);
      dirty |= kTrail;
      bool exists;
      std::string after = ReadBack(kFiles[0], &exists);
      Check(exists == trailExists);
      if (exists) Check(after == ";M@" + std::to_string(t) + "@0@0;");
    }
  }

  // The section stack: popping only shortens the file; a push adds exactly its value.
  if (groups & kSectionStack) {
    fresh();
    currentSection = kDefaultSection;
    PopSection();
    dirty |= kSections;
    CheckPrefix(kFiles[1], p.text[1], p.present[1]);
    PopSection();
    CheckPrefix(kFiles[1], p.text[1], p.present[1]);
    fresh();
    PushSection(int(number));
    PushSection(7);
    dirty |= kSections;
    {
      bool exists;
      std::string after = ReadBack(kFiles[1], &exists);
      Check(exists == p.present[1]);
      if (exists)
        Check(after == p.text[1] + (number >= 0 ? std::to_string(number) + ";" : std::string()) + "7;");
    }
    currentSection = kDefaultSection;
    PopSection();
    // (After a text that does not end a value, the top value is that text and the 7 together.)
    if (p.present[1] && (number >= 0 || p.text[1].empty() || p.text[1].back() == ';')) Check(currentSection == 7);
    ResetSections();
    {
      bool exists;
      std::string after = ReadBack(kFiles[1], &exists);
      Check(exists == p.present[1] && (!exists || after == ";"));
    }
  }

  // The disclaimer choice: the file's text up to its first zero byte, at most 7 characters.
  if (groups & kDisclaimerChoice) {
    fresh();
    std::string choice = "x";
    bool read = ReadDisclaimerChoice(&choice);
    dirty |= kDisclaimer;
    Check(read == p.present[2]);
    if (read) {
      std::string expect = std::string(p.text[2].c_str()).substr(0, 7);
      Check(choice == expect);
    } else {
      Check(choice.empty());
    }
  }

  // The history: the pure rewrite and the real one (its name read from a missing database).
  for (int testNo : {int(number), 12}) {
    std::string updated = HistoryWithTest(p.text[3], testNo, std::string(p.text[1].c_str()));
    Check(!updated.empty() && updated.back() == ';' && updated.find(std::to_string(testNo)) != std::string::npos);
  }
  if (groups & kHistoryWrite) {
    fresh();
    AddTestToHistory(int(number));
    AddTestToHistory(12);
    dirty |= kAllFiles;
  }

  // Start-up's reading of all of them together.
  fresh();
  InitNavigationFiles();
  CheckPlace();

  QxClearMessageBoxes();
  return 0;
}
