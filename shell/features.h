// Entry points of the windows the main window opens: the browse windows of the More list, the
// History window, Back and Home, the exit save and the Information dialog.
#pragma once

#include "platform/win.h"

HWND OpenSystemBrowser(HWND parent, int major, int minor, int testNo);
HWND OpenAppendixA(HWND parent, int major, int minor);
HWND OpenAppendixC(HWND parent, int major);
HWND OpenAppendixD(HWND parent, int major, int minor);
HWND OpenAppendixE(HWND parent, int major, int minor);
HWND OpenAppendixF(HWND parent, int major, int minor);
HWND OpenPanels(HWND parent, int major);
HWND OpenBibliography(HWND parent, int major);
HWND OpenHistoryWindow(HWND parent);
// Back (mode 0) and the start-up resume (mode 1).
void GoBack(int mode);
// Home: returns to the tab of the trail's base entry and resets the trail.
void GoHome();
// Records the current place in the trail so that the next start returns to it.
void SaveTrailOnExit();
// The Information dialog's procedure (dialog 137).
INT_PTR InformationDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
