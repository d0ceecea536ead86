// The main window: heading band, tab strip, More list, toolbar; parent of every feature window.
#pragma once

#include "platform/win.h"

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Registers the main window class under `className`.
BOOL RegisterMainClass(HINSTANCE inst, LPCWSTR className);
// Toolbar, More list and their contents (called from WM_CREATE).
void CreateMainControls(HWND hwnd);
void FillMoreList(HWND list);

// Tab strip geometry: tabs are hit only strictly inside these bounds.
constexpr int kTabTop = 24;
constexpr int kTabBottom = 41;
// The heading band is one 22-pixel line up to this many characters, else two lines in 37.
constexpr size_t kHeadingOneLineMax = 35;
constexpr int kRuleY = 271;
