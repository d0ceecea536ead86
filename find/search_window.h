// The search window (class "SEARCHWND"): the full-text search of the content, over the main
// window's area above the toolbar. A blue title band, the search box (with the input panel), the
// scope bar naming the rows searched (all sections, one section heading, tables or appendices;
// a tap drops down the list of scopes) and the results, best first, each "name — heading" with a
// one-line snippet whose matched words are bold. The results follow every keystroke; a tap on a
// result, or Enter, opens its page with the matched words highlighted.
//
// Opening a result records the window in the trail under its own code letter ("Q@scope@scroll@0;"
// with the query in "Search.txt"), so Back from the page brings the window back as it was. Code
// that does not know the letter removes the entry and does nothing else.
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"
#include "search/search_index.h"

constexpr int kIdSearchBox = 3101;
constexpr int kIdSearchScopes = 3102;
constexpr int kIdSearchResults = 3103;
constexpr char kSearchPlaceCode = 'Q';
constexpr wchar_t kSearchStateFile[] = L"Search.txt";
constexpr int kSearchResultMax = 50;
// The scope numbers stored in the trail entry: 0 all sections, 2 to 16 one section, these two.
constexpr int kScopeTables = 20;
constexpr int kScopeAppendices = 21;

extern HWND g_hwndSearch;

// Opens the search window over `parent` (the main window) with an empty box and focuses the box;
// when it is open already, focuses its box.
HWND OpenSearchWindow(HWND parent);
// Closes the search window; false when none was open.
bool CloseSearchWindow();
// Registers the trail letter's restore entry.
void RegisterSearchRestore();
// The script command "search TEXT": opens the search window afresh (an empty box); the script
// then types TEXT into it.
bool SearchScriptCommand(const std::string& rest);

// What the window shows, for tests and benchmarks.
const std::vector<search::Hit>& SearchHits();
// Re-runs the query in the box and repaints the results (what a keystroke does): the page then
// holds the results a screen shows, and the program completes it when idle.
void RefreshSearchResults();
// Completes the page of the results (the program's idle work after a keystroke).
void CompleteSearchResults();
// The scope number of a scope list row and back.
int ScopeOfRow(int row);
int RowOfScope(int scope);
