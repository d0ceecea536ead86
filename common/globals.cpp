// Definitions of the application-wide handles and state.
#include "common/globals.h"

#include "platform/commctrl.h"

HINSTANCE g_hInst;
HWND g_hwndMain;
HWND g_hwndToolbar;
HWND g_hwndLookup;
HWND g_hwndContent;
HWND g_hwndMonograph;
HWND g_hwndSubList;
HWND g_hwndDetailList;
HWND g_hwndFigure;

// The heading's text until a window sets another.
wchar_t g_szHeading[kHeadingMax] = L"Quellix";
// Starts on tab 1, the Main Index.
int g_nTab = 1;
int g_bTabsHidden = 0;
int g_bCreatePanels = 1;

HFONT g_hFontNormal;
HFONT g_hFontBold;
HPEN g_hPenRule;

int g_nIndexLength = 4711;
int g_nTopMainIndex = 1;
int g_nTopTestName = 1;
int g_nRowMainIndex = 0;
int g_nRowTestName = 0;

void SetToolbarButton(int command, bool enabled) {
  // Calls made before the toolbar exists, or after it is destroyed, do nothing.
  if (!IsWindow(g_hwndToolbar)) return;
  SendMessageW(g_hwndToolbar, TB_SETSTATE, command,
               MAKELONG(enabled ? TBSTATE_ENABLED : TBSTATE_INDETERMINATE, 0));
}

void RegisterWindowClass(const wchar_t* name, WNDPROC proc) {
  // Zero-initialised, so icon, cursor and menu stay empty. RegisterClassW's result is not checked,
  // so a repeated registration fails without effect.
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hInstance = g_hInst;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}
