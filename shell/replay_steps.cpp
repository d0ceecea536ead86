// Steps shared by Back, Home, the resume and the History window.
#include <cwchar>
#include <string>

#include "monograph/document.h"
#include "monograph/monograph.h"
#include "navigation/replay.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "render/markup.h"
#include "common/globals.h"

// Copies at most kHeadingMax - 1 characters and always terminates the heading. It does not
// repaint; ShowTitle adds the invalidation so the band is redrawn.
void SetTitle(const wchar_t* title) {
  wcsncpy(g_szHeading, title, kHeadingMax - 1);
  g_szHeading[kHeadingMax - 1] = 0;
}

void ShowTitle(const wchar_t* title) {
  SetTitle(title);
  InvalidateRect(g_hwndMain, nullptr, TRUE);
}

void SetBackButton(bool enabled) { SetToolbarButton(kCmdBack, enabled); }

void SelectMoreItem(int item, bool focused) {
  LVITEMW state = {};
  // Passing `focused` adds the focus state to the selection.
  state.stateMask = focused ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
  state.state = state.stateMask;
  SendMessageW(GetDlgItem(g_hwndMain, kIdMoreList), LVM_SETITEMSTATE, WPARAM(item), LPARAM(&state));
}

// Scans from the last row down and returns the highest selected index. An empty list or no
// selection yields 0, the same as row 0 being selected.
int LastSelectedRow(HWND listView) {
  int count = int(SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0));
  for (int row = count - 1; row >= 0; row--)
    if (SendMessageW(listView, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) return row;
  return 0;
}

int SelectedMoreItem() { return LastSelectedRow(GetDlgItem(g_hwndMain, kIdMoreList)); }

// Closing either list returns the place to the Main Index tab ("M", major 1).
void CloseLookupSubLists() {
  if (g_hwndSubList && IsWindow(g_hwndSubList)) {
    SetPlaceCode("M");
    CurrentPlace.major = 1;
    DestroyWindowSlot(&g_hwndSubList);
  }
  if (g_hwndDetailList && IsWindowVisible(g_hwndDetailList)) {
    SetPlaceCode("M");
    CurrentPlace.major = 1;
    ShowWindow(g_hwndDetailList, SW_HIDE);
  }
}

void OpenMonographFor(int testNo, HWND parent) {
  constexpr size_t kNameMax = 512;
  wchar_t name[kNameMax] = {};
  TestNameOf(testNo, name, kNameMax);
  // Markup tags are stripped so the monograph receives a plain name.
  StripMarkupPair(name, L"<fg>", L"</fg>");
  StripMarkupPair(name, L"<sub>", L"</sub>");
  // A monograph opened "under the browse window" when none exists goes under the main window.
  if (!parent || !IsWindow(parent)) parent = g_hwndMain;
  OpenMonograph(parent, testNo, name);
}

// The slot is always null afterwards, whether or not the window still existed.
void DestroyWindowSlot(HWND* hwnd) {
  if (*hwnd && IsWindow(*hwnd)) DestroyWindow(*hwnd);
  *hwnd = nullptr;
}

void ShowIfAlive(HWND hwnd, int show) {
  if (hwnd && IsWindow(hwnd)) ShowWindow(hwnd, show);
}
