// The History window (class "HistoryClass"): the tests of "History.txt", newest on top; a tap
// opens that test's monograph and records in the trail the place the user left.
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

constexpr int kIdHistoryList = 312;
// Rows the History window holds; a longer "History.txt" shows its newest entries.
constexpr int kHistoryRows = 14;

struct HistoryEntry {
  int testNo;
  std::string name;  // as stored: code-page bytes, markup kept
};
// The entries of a "History.txt", oldest first, at most the newest kHistoryRows. Entries are
// "number@name;"; an entry without "@" has an empty name; empty entries are skipped.
std::vector<HistoryEntry> ParseHistory(const std::string& file);

// Creates the History window over the main window (`main` becomes the monograph's parent).
HWND OpenHistoryWindow(HWND main);
LRESULT HistoryWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
