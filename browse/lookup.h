// The lookup window (class "MONOGRAPH"): the Main Index and Test Name lists a page at a time,
// the scroll bar, the Lookup box with its incremental search, and the way into the sub-index
// windows and the monograph.
#pragma once

#include <cstdio>

#include "browse/index_records.h"
#include "browse/lookup_box.h"
#include "content/kept_database.h"
#include "platform/win.h"

constexpr int kIdLookupList = 1000;
constexpr int kIdLookupScroll = 1006;
constexpr int kLookupPage = 11;        // rows of a page
constexpr int kLookupRaisedPage = 6;   // page size while the input panel is up
constexpr size_t kEntryNameMax = 100;
constexpr size_t kTestNameMax = 255;

extern SCROLLINFO g_siLookup;
extern int g_pageRecords[14];
extern int g_bLookupRaised;
extern int g_bTypedSearch;
extern int g_bSkipNextScroll;
extern wchar_t g_szEntryName[kEntryNameMax + 1];
extern wchar_t g_szTestName[kTestNameMax + 1];

enum LookupLayout { kLayoutNormal, kLayoutRaised };

// Creates the lookup window under the main window's tab strip and stores it in g_hwndLookup.
HWND OpenLookupWindow(HWND parent);
LRESULT LookupWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Reloads the page from entry `first` (0-based) of the list of g_nTab.
void FillLookupPage(HWND lookup, int first);
// Moves the page to the first entry not before `text` (case-insensitive, markup kept).
void SearchIndex(HWND lookup, const wchar_t* text);
// Repeats the search for the text standing in the Lookup box, if any.
void SearchFromLookupBox(HWND lookup);
void LayoutLookup(HWND lookup, LookupLayout layout);
// Reads, decodes and splits record n of the open index database into `out`; 0 when the record
// cannot be read.
int ReadIndexRecord(int n, FILE* db, IndexRecord* out);
int ReadIndexRecord(int n, const KeptDatabase::View& db, IndexRecord* out);
// Re-reads the chosen entry and fills the sub-index windows from it.
void OpenIndexEntry(HWND lookup, int record);
// Opens a test chosen in the lookup or its sub-index windows.
void OpenChosenTest(int testNo, const wchar_t* name);

// The index database of a tab (1 Main Index, 3 Test Name).
const wchar_t* IndexDatabaseOf(int tab);
// The first record (0-based) whose name is not less than `text` among the n names given by
// `nameOf` (1-based), comparing case-insensitively; n when every name is less. A name that
// cannot be read counts as less than every text, so the search always ends.
int SearchNames(int n, const wchar_t* text, bool (*nameOf)(int record, void* ctx, std::wstring* name), void* ctx);
