// The body-system window (class "SYSTEMTABLES"): a title band naming the chosen body system,
// which drops down the list of all systems when tapped, the list of that system's tests, and the
// Lookup box that finds a test in the list by the first letters of its name. Choosing a test hides
// the window and opens the test's monograph; the window stays alive for Back to show again.
//
// While it is open it keeps CurrentPlace up to date with code "S": major the system's row
// (0-based), minor the chosen test's row + 1, testNo the chosen test's record in "QLXest.pdb".
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "browse/index_records.h"
#include "platform/win.h"

constexpr int kIdSystemTestList = 1000;
constexpr int kIdSystemCategoryList = 2001;
constexpr size_t kSystemTitleMax = 50;  // characters, terminator included
constexpr int kSystemSearchMax = 48;    // characters of the Lookup box searched for

// The title band's text: "Cardiovascular Lab Tests" at creation, then the chosen system's name.
extern wchar_t g_szSystemTitle[kSystemTitleMax];
// One "QLXest.pdb" record number per row of the test list, in row order.
extern std::vector<int32_t> g_systemTests;
// One "QLXSCtMst.pdb" record number per row of the system list, in row order.
extern std::vector<int32_t> g_systemCategories;
// Set while the input panel is up and the raised layout is in use.
extern int g_bSystemSearch;

// Creates the window in g_hwndContent under `parent` and appends its "S" entry to the trail.
// With major, minor and testNo all 0 it starts at the first system; otherwise it restores a place
// of the trail: system row `major`, test row `minor` - 1, and for testNo >= 0 that row's
// monograph opened (testNo -1 restores the lists only).
HWND OpenSystemBrowser(HWND parent, int major, int minor, int testNo);
LRESULT SystemWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Registers the window's restore entry under "S": its creator, the reading of the chosen system
// and row, and the showing of its test list.
void RegisterSystemRestore();

enum SystemDatabase { kSystemCategories, kSystemTestRows };
// Reads, decodes and splits record n of the open "QLXSCtMst.pdb" or "QLXSScDtl.pdb" into `out`,
// releasing the record of that kind read before; false when it cannot be read or is too short.
bool ReadSystemRecord(SystemDatabase which, FILE* db, long n, SystemRecord* out);
// Releases the records held by ReadSystemRecord.
void FreeSystemRecords();
