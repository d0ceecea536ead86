// The organ/disease panels window (class "ODWndClass", place code "B"): the panel list with a
// Lookup box at its foot, and the chosen panel's text in a read-only text box.
#pragma once

#include <vector>

#include "platform/win.h"

constexpr int kIdPanelList = 101;
constexpr int kIdPanelText = 103;

// Set while the input panel is up and the Lookup box sits in the raised layout.
extern int g_bPanelsRaised;
// The database record of each row of the panel list.
extern std::vector<int> g_panelRecords;

// Opens the panels window under the main window (created anew when g_bCreatePanels is set) and
// shows its list; a row of 0 or more is selected, and its panel shown when CurrentPlace.testNo is
// not negative.
HWND OpenPanels(HWND parent, int row);
// Registers the panels window's entry in the table of restore entries ("B": re-created with the
// recorded row, the selected row read back as the place, the list shown again over a panel).
void RegisterPanelsRestore();
LRESULT PanelsWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The record shown by a row of the list: rows stand for records 1 to 21 and then 23 onwards, as
// record 22 is left out; a row of a list filled from a damaged database takes the record it shows.
int PanelRecordOfRow(int row);
