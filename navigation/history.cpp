// "History.txt" and AddToHistory.
#include "navigation/history.h"

#include <algorithm>

#include "base/text.h"
#include "navigation/statefile.h"
#include "common/globals.h"

namespace {
const wchar_t kHistoryFile[] = L"History.txt";
// Limits on the stored name: the first entry of a file, and every later one.
constexpr size_t kFirstNameMax = 510;
constexpr size_t kLaterNameMax = 100;

std::string Entry(int testNo, const std::string& name, size_t nameMax) {
  return std::to_string(testNo) + "@" + name.substr(0, nameMax) + ";";
}

// A replacement of the history that could not be made leaves the file as it was: the History
// button follows the file as it is.
void HistoryNotReplaced() { SetToolbarButton(kCmdHistory, StateFileSize(kHistoryFile) > 0); }
}  // namespace

std::string HistoryWithTest(const std::string& file, int testNo, const std::string& name) {
  if (file.empty()) return Entry(testNo, name, kFirstNameMax);
  const std::string number = std::to_string(testNo);
  // A known test moves to the end, keeping its stored name.
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find(';', start);
    size_t stop = end == std::string::npos ? file.size() : end + 1;
    std::string entry = file.substr(start, stop - start);
    if (entry.substr(0, entry.find('@')) == number) {
      std::string rest = file.substr(0, start) + file.substr(stop);
      if (entry.back() != ';') entry.push_back(';');
      return rest + entry;
    }
    start = stop;
  }
  std::string kept = file;
  if (std::count(kept.begin(), kept.end(), ';') >= kHistoryMax) kept.erase(0, kept.find(';') + 1);
  return kept + Entry(testNo, name, kLaterNameMax);
}

void AddToHistory(int testNo, const wchar_t* name) {
  std::string file;
  if (!ReadStateFile(kHistoryFile, &file)) return;
  std::string narrow = WideToCodePageString(name);
  std::string updated = HistoryWithTest(file, testNo, narrow);
  // Written once the frame is shown: the test moving to the front is no part of what the user sees.
  if (!ReplaceStateFileWhenIdle(kHistoryFile, updated, true, HistoryNotReplaced)) return;
  if (file.empty()) SetToolbarButton(kCmdHistory, true);
}
