// The lookup window (class "MONOGRAPH"): the Main Index and Test Name lists a page at a time,
// the scroll bar, the Lookup box with its incremental search, and the way into the sub-index
// windows and the monograph.
#pragma once

#include "platform/win.h"

constexpr int kIdLookupList = 1000;
constexpr int kIdLookupLabel = 1002;
constexpr int kIdLookupBox = 1003;
constexpr int kIdLookupScroll = 1006;

// Creates the lookup window under the main window's tab strip and stores it in g_hwndLookup.
HWND OpenLookupWindow(HWND parent);
// Repeats the search for the text standing in the Lookup box, if any.
void SearchFromLookupBox(HWND lookup);
