// The Information dialog (dialog 137, the Legend button) and the About window (class "Abt").
#pragma once

#include "platform/win.h"

// The dialog's active tab.
constexpr int kInfoTabLegend = 1;  // "Icon Desc."
constexpr int kInfoTabHelp = 2;    // "Help"
constexpr int kInfoTabAbout = 3;   // "About"
extern int g_nInfoTab;

// Shows the About window over the dialog, creating it when it does not exist yet.
HWND OpenAboutWindow(HWND dlg);
// The About window while it exists, else null.
HWND AboutWindow();
LRESULT AboutWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
