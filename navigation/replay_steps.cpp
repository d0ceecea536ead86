// Steps shared by Back, Home, the resume and the History window.
#include <cwchar>
#include <string>

#include "monograph/document.h"
#include "monograph/monograph.h"
#include "navigation/replay.h"
#include "platform/commctrl.h"
#include "render/markup.h"
#include "common/globals.h"

void SetTitle(const wchar_t* title) {
  // wcsncpy adds no terminator when the title has kHeadingMax - 1 characters or more, hence the
  // explicit 0; longer titles are cut.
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
  state.stateMask = focused ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
  // The state equals the mask, so exactly the masked bits are set and the row's other state bits
  // are left alone.
  state.state = state.stateMask;
  SendMessageW(GetDlgItem(g_hwndMain, kIdMoreList), LVM_SETITEMSTATE, WPARAM(item), LPARAM(&state));
}

int SelectedMoreItem() {
  HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
  int count = int(SendMessageW(more, LVM_GETITEMCOUNT, 0, 0));
  // Searching down from the last row returns the highest selected row; when no row is selected the
  // result is 0, the same as when row 0 is selected.
  for (int item = count - 1; item >= 0; item--)
    if (SendMessageW(more, LVM_GETITEMSTATE, WPARAM(item), LVIS_SELECTED) & LVIS_SELECTED) return item;
  return 0;
}

void OpenMonographFor(int testNo, HWND parent) {
  constexpr size_t kNameMax = 512;
  // The buffer starts zeroed so that it is terminated even when TestNameOf leaves it untouched;
  // the markup pairs are stripped before the name becomes the title.
  wchar_t name[kNameMax] = {};
  TestNameOf(testNo, name, kNameMax);
  StripMarkupPair(name, L"<fg>", L"</fg>");
  StripMarkupPair(name, L"<sub>", L"</sub>");
  // A monograph opened "under the browse window" when none exists goes under the main window.
  if (!parent || !IsWindow(parent)) parent = g_hwndMain;
  OpenMonograph(parent, testNo, name);
}

void DestroyWindowSlot(HWND* hwnd) {
  if (*hwnd && IsWindow(*hwnd)) DestroyWindow(*hwnd);
  *hwnd = nullptr;
}

void ShowIfAlive(HWND hwnd, int show) {
  if (hwnd && IsWindow(hwnd)) ShowWindow(hwnd, show);
}
