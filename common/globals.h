// Application-wide handles and state shared by the windows of the application. Each is owned by
// the window that sets it; the others read it (and check that a window exists, or is visible,
// before destroying or hiding it).
#pragma once

#include "platform/win.h"

// Fixed ids of the main window's controls and commands.
constexpr int kIdToolbar = 121;
constexpr int kIdMoreList = 504;
constexpr int kCmdCtrlQ = 1;
constexpr int kCmdBack = 500;
constexpr int kCmdHome = 501;
constexpr int kCmdHistory = 502;
constexpr int kCmdExit = 503;
constexpr int kCmdMainIndex = 506;
constexpr int kCmdMore = 507;
constexpr int kCmdTestName = 510;
constexpr int kCmdLegend = 511;
// The search window, opened by Ctrl+F and a press-and-hold on the "Lookup" label.
constexpr int kCmdSearch = 512;
// Print to PDF what is on screen (Ctrl+P), and every section of the open monograph (Ctrl+Shift+P).
constexpr int kCmdPrint = 513;
constexpr int kCmdPrintAll = 514;

// Band colours shared by the main window, the monograph and the appendix windows.
constexpr COLORREF kBandColour = RGB(166, 182, 222);
constexpr COLORREF kLightBandColour = RGB(214, 224, 242);
constexpr COLORREF kHeadingColour = RGB(121, 141, 199);

constexpr int kHeadingMax = 256;

extern HINSTANCE g_hInst;
extern HWND g_hwndMain;
extern HWND g_hwndToolbar;
extern HWND g_hwndLookup;
extern HWND g_hwndContent;
extern HWND g_hwndMonograph;
extern HWND g_hwndSubList;
extern HWND g_hwndDetailList;
extern HWND g_hwndFigure;

extern wchar_t g_szHeading[kHeadingMax];
extern int g_nTab;            // 1 Main Index, 2 More, 3 Test Name
extern int g_bTabsHidden;     // a window opened from the More list covers the main window
extern int g_bCreatePanels;   // the panels window must be created anew

extern HFONT g_hFontNormal;
extern HFONT g_hFontBold;
extern HPEN g_hPenRule;

// Lookup positions shared by the main window, the lookup window, Back and the resume.
extern int g_nIndexLength;
extern int g_nTopMainIndex;
extern int g_nTopTestName;
extern int g_nRowMainIndex;
extern int g_nRowTestName;

// Registers a window class of the application: redrawn on size changes, white background, no
// icon or cursor. Registering it again fails harmlessly.
void RegisterWindowClass(const wchar_t* name, WNDPROC proc);

// Enables (TBSTATE_ENABLED) or greys (TBSTATE_INDETERMINATE) a toolbar button, when the toolbar
// exists.
void SetToolbarButton(int command, bool enabled);
