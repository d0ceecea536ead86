// Home: back to the tab of the trail's base entry.
#include "navigation/replay.h"

#include "common/globals.h"
#include "navigation/sections.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"

void GoHome() {
  // These defaults stand when ReadBaseEntry leaves the values alone; a tab outside 1 to 3 falls
  // back to tab 1.
  int tab = 1, item = 0;
  ReadBaseEntry(&tab, &item);
  if (tab > 3 || tab < 1) tab = 1;
  CurrentPlace.major = tab;
  CurrentPlace.minor = item;
  HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
  // Tabs 1 and 3 are reached through the lookup window and a main window command; tab 2 opens the
  // More list and selects row `item` in it.
  if (tab == 1 || tab == 3) {
    ShowWindow(more, SW_HIDE);
    if (g_hwndLookup) ShowWindow(g_hwndLookup, SW_SHOW);
    SendMessageW(g_hwndMain, WM_COMMAND, tab == 1 ? kCmdMainIndex : kCmdTestName, 0);
  } else {
    if (g_hwndLookup) ShowWindow(g_hwndLookup, SW_HIDE);
    ShowWindow(g_hwndMain, SW_SHOW);
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(more, LVM_SETITEMSTATE, WPARAM(item), LPARAM(&state));
  }
  ResetTrail(tab);
  // minor is zeroed only after the More row has been selected from `item`.
  CurrentPlace.minor = 0;
  g_bTabsHidden = 0;
  CurrentPlace.testNo = 0;
  ResetSections();
  currentSection = kDefaultSection;
  InvalidateRect(g_hwndMain, nullptr, TRUE);
}
