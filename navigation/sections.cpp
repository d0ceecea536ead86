// "Preference.txt", the section stack.
#include "navigation/sections.h"

#include <string>

#include "navigation/statefile.h"
#include "navigation/trail.h"

namespace {
const wchar_t kPreferenceFile[] = L"Preference.txt";
}

int currentSection = kDefaultSection;

void PushSection(int n) {
  if (n < 0) return;
  AppendStateFile(kPreferenceFile, std::to_string(n) + ";");
}

void PopSection() {
  long size = StateFileSize(kPreferenceFile);
  if (size <= 1) return;
  // The top value lies between the last ";" and the one before it; the tail read is enough for
  // any value, and the scan stops at the start of what was read.
  char buf[64];
  long from = size > long(sizeof buf) ? size - long(sizeof buf) : 0;
  long n = ReadStateFileAt(kPreferenceFile, from, buf, size - from);
  if (n != size - from) return;
  long end = n - 1;
  while (end >= 0 && buf[end] != ';') end--;
  if (end < 0) return;
  long start = end - 1;
  while (start >= 0 && buf[start] != ';') start--;
  if (start < 0 && from > 0) return;  // a value longer than any number: leave the file alone
  if (start < 0 && end == 0) return;
  std::string digits(buf + (start + 1), buf + end);  // start may be -1: never point before buf
  currentSection = DecimalValue(digits.c_str());
  TruncateStateFile(kPreferenceFile, from + start + 1);
}

void ResetSections() {
  // A file that starts as the empty stack does is cut after that, in place; any other is replaced.
  char first = 0;
  if (ReadStateFileAt(kPreferenceFile, 0, &first, 1) == 1 && first == ';') {
    TruncateStateFile(kPreferenceFile, 1);
    return;
  }
  ReplaceStateFile(kPreferenceFile, ";", true);
}
