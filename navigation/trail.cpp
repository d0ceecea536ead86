// "Navigation.txt" and CurrentPlace.
#include "navigation/trail.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "navigation/sections.h"
#include "navigation/statefile.h"
#include "common/globals.h"

namespace {
// Must match the name sections.cpp uses, since InitNavigationFiles creates the file that
// PopSection reads.
const wchar_t kTrailFile[] = L"Navigation.txt";
const wchar_t kHistoryFile[] = L"History.txt";
const wchar_t kPreferenceFile[] = L"Preference.txt";
}  // namespace

Place CurrentPlace = {"M", 0, 0, 0};

TrailEdit::TrailEdit() : edit_(kTrailFile) {}

void SetPlaceCode(const char* code) {
  // snprintf keeps at most 7 characters and always ends the code with a NUL; a null code becomes
  // "".
  snprintf(CurrentPlace.code, sizeof CurrentPlace.code, "%s", code ? code : "");
}

int32_t DecimalValue(const char* text) {
  if (!text) return 0;
  bool negative = false;
  // One sign is taken. Only '-' negates; '+' is skipped.
  if (*text == '-' || *text == '+') negative = (*text++ == '-');
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    value = value * 10 + (*text - '0');
    // The running value is held at INT32_MAX + 1, so long digit runs cannot overflow and
    // "-2147483648" still reaches INT32_MIN exactly. Below, "2147483648" or "99999999999" clamps
    // to INT32_MAX.
    if (value > (long long)INT32_MAX + 1) value = (long long)INT32_MAX + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return int32_t(value);
}

void InitNavigationFiles() {
  SetPlaceCode("M");
  CurrentPlace.major = 0;
  CurrentPlace.minor = 0;
  CurrentPlace.testNo = 0;

  // Missing files are created whole (a replacement), so a crash never leaves one empty.
  if (!StateFileExists(kHistoryFile)) ReplaceStateFile(kHistoryFile, "", false);
  // A missing or unreadable file has size -1, so the button is enabled only when History.txt holds
  // at least one byte.
  SetToolbarButton(kCmdHistory, StateFileSize(kHistoryFile) > 0);

  if (!StateFileExists(kPreferenceFile)) {
    ReplaceStateFile(kPreferenceFile, ";", false);
  } else {
    // At start-up an existing stack gives its top value to currentSection; a newly created one
    // leaves currentSection unchanged.
    PopSection();
  }

  if (!StateFileExists(kTrailFile)) ReplaceStateFile(kTrailFile, ";M@1@0@0;", false);
}

void AppendPlace() {
  // 80 bytes hold the longest entry with room to spare: 7 code characters, three numbers of at
  // most 11 characters, three '@', the ';' and the NUL, 45 in all.
  char entry[80];
  snprintf(entry, sizeof entry, "%s@%d@%d@%d;", CurrentPlace.code, int(CurrentPlace.major),
           int(CurrentPlace.minor), int(CurrentPlace.testNo));
  AppendStateFile(kTrailFile, entry);
}

long TrailFileSize() { return StateFileSize(kTrailFile); }

bool PeekLastEntry(std::string* entry, long* position) {
  if (IsWindow(g_hwndMain)) {
    HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
    if (more) ShowWindow(more, SW_HIDE);
  }
  entry->clear();
  *position = -1;
  long size = StateFileSize(kTrailFile);
  if (size <= 0) return false;

  // Backward scan in blocks: first to the last ";", then to the ";" before it. It stops at the
  // start of the file and on a failed read.
  char block[64];
  long blockStart = size, blockLen = 0;
  // Serves byte `at` from the cached block, or else rereads up to 64 bytes ending at `at`. For
  // example, at 100 reads bytes 37 to 100, so the backward scan reads each block once. A short
  // read clears the block and fails.
  auto byteAt = [&](long at, char* c) {
    if (at < blockStart || at >= blockStart + blockLen) {
      blockStart = at + 1 >= long(sizeof block) ? at + 1 - long(sizeof block) : 0;
      blockLen = ReadStateFileAt(kTrailFile, blockStart, block, at + 1 - blockStart);
      if (blockLen <= at - blockStart) { blockLen = 0; return false; }
    }
    *c = block[at - blockStart];
    return true;
  };

  long at = size - 1;
  char c = 0;
  while (at >= 0 && byteAt(at, &c) && c != ';') at--;
  // The loop also stops on a failed read, which leaves c not ';'. That case and a file without ';'
  // both give no entry.
  if (at < 0 || c != ';') return false;
  long end = at;  // the last entry's ";"
  std::string reversed;
  at--;
  bool found = false;
  // Bytes are gathered backwards and reversed afterwards. For ";M@1@0@0;T@2@3@0;" the last ';' is
  // at 17 and the one before it at 8, giving "T@2@3@0;" at position 9; cutting there leaves the
  // base entry.
  while (at >= 0) {
    if (!byteAt(at, &c)) return false;
    if (c == ';') { found = true; break; }
    reversed.push_back(c);
    at--;
  }
  if (reversed.empty()) return false;  // only the leading ";": no entry
  entry->assign(reversed.rbegin(), reversed.rend());
  entry->push_back(';');
  *position = found ? at + 1 : 0;
  (void)end;
  return true;
}

void PopLastEntry() {
  std::string entry;
  long position;
  if (PeekLastEntry(&entry, &position)) TruncateStateFile(kTrailFile, position);
}

void PopLastEntryUnlessBase() {
  std::string entry;
  long position;
  // entry is never empty here, since PeekLastEntry returns true only with at least one character
  // before the ';'.
  if (PeekLastEntry(&entry, &position) && entry[0] != 'M') TruncateStateFile(kTrailFile, position);
}

void ResetTrail(int tab) {
  char text[32];
  snprintf(text, sizeof text, ";M@%d@0@0;", tab);
  // With mustExist a missing trail stays missing. Any int tab fits the 32 bytes.
  ReplaceStateFile(kTrailFile, text, true);
}

namespace {
// Reads the two numbers after the field separator that follows offset `from`'s skip character:
// skips up to and including `skipTo`, then `@`, then reads major and minor.
bool ReadHead(std::string* head) {
  char buf[256];
  // Only the first 255 bytes are read, so the base and second entries are found only within them.
  long n = ReadStateFileAt(kTrailFile, 0, buf, sizeof buf - 1);
  if (n < 0) return false;
  head->assign(buf, size_t(n));
  return true;
}

// From `pos`, the numbers after the next "@": major up to "@", minor up to "@".
void TwoNumbersAfterCode(const std::string& text, size_t pos, int* major, int* minor) {
  size_t at = text.find('@', pos);
  // With no "@" both numbers are 0; without a second "@" only minor is 0.
  if (at == std::string::npos) { *major = 0; *minor = 0; return; }
  *major = DecimalValue(text.c_str() + at + 1);
  size_t next = text.find('@', at + 1);
  *minor = next == std::string::npos ? 0 : DecimalValue(text.c_str() + next + 1);
}
}  // namespace

bool ReadBaseEntry(int* tab, int* item) {
  std::string head;
  if (!ReadHead(&head) || head.size() < 2) return false;
  // Position 1 skips the leading ';', so ";M@2@5@0;" gives tab 2 and item 5.
  TwoNumbersAfterCode(head, 1, tab, item);
  return true;
}

void ReadSecondEntry(long fileLength) {
  // The 9-byte reset trail holds only its base entry, so CurrentPlace is left unchanged.
  if (fileLength < 10) return;
  std::string head;
  if (!ReadHead(&head) || head.size() < 2) return;
  size_t end = head.find(';', 1);
  if (end == std::string::npos) return;
  int major, minor;
  // Reads after the base entry's ';', so ";M@1@0@0;T@4@7@0;" gives 4 and 7. A base entry of 10
  // bytes or more with nothing after it sets both to 0.
  TwoNumbersAfterCode(head, end + 1, &major, &minor);
  CurrentPlace.major = major;
  CurrentPlace.minor = minor;
}

void ParseEntry(const char* entry) {
  std::string text = entry ? entry : "";
  size_t at = text.find('@');
  // The code ends at the first '@' or ';', whichever comes first; a missing one is npos and loses
  // to the other.
  SetPlaceCode(text.substr(0, std::min(at, text.find(';'))).c_str());
  int32_t* fields[3] = {&CurrentPlace.major, &CurrentPlace.minor, &CurrentPlace.testNo};
  for (int32_t* field : fields) {
    *field = at == std::string::npos ? 0 : DecimalValue(text.c_str() + at + 1);
    if (at != std::string::npos) at = text.find('@', at + 1);
  }
}

int SettleSystemEntry(int replace) {
  // While edit lives, the pop and append below change an in-memory copy; the file changes once,
  // when edit ends.
  TrailEdit edit;
  std::string entry;
  long position;
  if (!PeekLastEntry(&entry, &position)) return 1;
  if (replace == 1 && entry == "S@0@0@0;") {
    // The new entry is appended only when the cut succeeded.
    if (TruncateStateFile(kTrailFile, position)) AppendStateFile(kTrailFile, "S@0@1@0;");
    return 0;
  }
  // Any other entry starting with 'S' is popped. The result is 1 here, and also when there is no
  // entry.
  if (entry[0] == 'S') TruncateStateFile(kTrailFile, position);
  return 1;
}
