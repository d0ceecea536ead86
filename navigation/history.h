// The history of viewed tests, "History.txt": entries "testNo@name;" in the order they were
// last opened, the newest last, at most 13 kept by AddToHistory.
#pragma once

#include <cstddef>
#include <string>

constexpr int kHistoryMax = 13;

// Room a caller gives the test's name it passes to AddToHistory; longer names are cut anyway.
constexpr size_t kHistoryNameBuffer = 512;

// Records test `testNo`, named `name`, as the newest entry: a known test moves to the end with its stored name,
// a new one is appended (dropping the oldest entry of a full history). Enables the History
// button when the first entry is written. A missing "History.txt" is not created.
void AddToHistory(int testNo, const wchar_t* name);

// The new content of "History.txt" after adding `testNo` named `name` (code-page bytes) to
// `file`: pure form of AddToHistory, also used by the tests.
std::string HistoryWithTest(const std::string& file, int testNo, const std::string& name);
