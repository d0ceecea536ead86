// Back: the last trail entry is removed and the place it, or the entry before it, records is
// shown again.
#include <cstring>
#include <string>

#include "browse/lookup.h"
#include "navigation/replay.h"
#include "navigation/restore.h"
#include "navigation/sections.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "common/globals.h"

namespace {
const wchar_t kMainTitle[] = L"Quellix";
const wchar_t kLookupTitle[] = L"Lab or Diagnostic Test (Lookup)";
const wchar_t kSystemTitle[] = L"Lab or Diagnostic Test (by System)";
const wchar_t kPanelsTitle[] = L"Organ/Disease Panels";

HWND MoreList() { return GetDlgItem(g_hwndMain, kIdMoreList); }

bool CodeIs(const char* code) { return strcmp(CurrentPlace.code, code) == 0; }

// Creates the window of `code` with CurrentPlace's numbers unless the browse window exists.
void EnsureBrowseWindow(char code) {
  if (g_hwndContent && IsWindow(g_hwndContent)) return;
  CreateBrowseWindow(code, g_hwndMain, CurrentPlace.major, CurrentPlace.minor, CurrentPlace.testNo);
}

void ResetSectionStack() {
  ResetSections();
  currentSection = kDefaultSection;
}

// The main window's tab `tab` with its list; the More tab also selects (and focuses) row `item`.
void ShowMainTab(int tab, int item) {
  if (tab == 1) {
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdMainIndex, 0);
  } else if (tab == 3) {
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdTestName, 0);
  } else if (tab == 2) {
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
    ShowWindow(MoreList(), SW_SHOW);
    SetFocus(MoreList());
    SelectMoreItem(item, true);
  }
}

// The last entry of the trail; a trail without one reads as the Main Index base entry.
std::string LastEntry() {
  std::string entry;
  long position;
  if (!PeekLastEntry(&entry, &position)) entry = "M@1@0@0;";
  return entry;
}

// A window with a trail letter of its own, outside the More list (the search window): its
// registered entry puts it back over what is on screen.
bool HasOwnWindow(char code) { return code && MoreItemOf(code) < 0 && FindRestoreEntry(code); }

void RestoreOwnWindow(char code) {
  DestroyWindowSlot(&g_hwndMonograph);
  if (const RestoreEntry* entry = FindRestoreEntry(code))
    entry->create(g_hwndMain, CurrentPlace.major, CurrentPlace.minor, CurrentPlace.testNo);
}

void ShowLookupList() {
  if (!g_hwndLookup || !IsWindow(g_hwndLookup)) return;
  ShowWindow(g_hwndLookup, SW_SHOW);
  HWND list = GetDlgItem(g_hwndLookup, kIdLookupList);
  ShowWindow(list, SW_SHOW);
  SetFocus(list);
}
}  // namespace

void GoBack(int startup) {
  if (startup) {
    ResumeLastPlace();
    return;
  }
  ShowWindow(MoreList(), SW_HIDE);
  std::string entry = LastEntry();
  PopLastEntryUnlessBase();
  ParseEntry(entry.c_str());

  if (CodeIs("S")) {
    SelectMoreItem(0, false);
    g_bTabsHidden = 0;
    ShowIfAlive(g_hwndLookup, SW_HIDE);
    ShowWindow(MoreList(), SW_HIDE);
    RestoreSystemPlace(0);
  } else if (CodeIs("M")) {
    DestroyWindowSlot(&g_hwndContent);
    g_bTabsHidden = 0;
    ShowTitle(kMainTitle);
    SetBackButton(false);
    ShowMainTab(CurrentPlace.major > 3 ? 1 : CurrentPlace.major, CurrentPlace.minor);
    SetPlaceCode("M");
    ResetSectionStack();
  } else if (CodeIs("T")) {
    BackToPrevious();
  } else if (CodeIs("B")) {
    RestorePanelsPlace(0);
  } else if (strlen(CurrentPlace.code) == 1 && HasOwnWindow(CurrentPlace.code[0])) {
    RestoreOwnWindow(CurrentPlace.code[0]);
  }
  // "A", "C", "D", "E", "F", "G" and unknown codes: the entry has only been removed.
}

void BackToPrevious() {
  // Lookup-position markers (a "T" entry without a test) are skipped; every pass removes one
  // entry, so the loop ends at the base entry at the latest.
  for (;;) {
    std::string entry = LastEntry();
    char code = entry[0];
    if (code == 'T') {
      ParseEntry(entry.c_str());
      if (CurrentPlace.testNo < 1) {
        PopLastEntry();
        continue;
      }
      PopSection();
      OpenMonographFor(CurrentPlace.testNo, g_hwndContent);
      ShowTitle(kLookupTitle);
    } else if (code == 'M') {
      ResetSectionStack();
      ParseEntry(entry.c_str());
      if (CurrentPlace.major > 3) CurrentPlace.major = 1;
      int tab = CurrentPlace.major;
      DestroyWindowSlot(&g_hwndMonograph);
      if (tab == 3) SendMessageW(g_hwndMain, WM_COMMAND, kCmdTestName, 0);
      if (tab == 1 || tab == 3) {
        ShowLookupList();
        CurrentPlace.testNo = -1;
      }
      SetBackButton(false);
      ShowTitle(kMainTitle);
      if (tab == 2) {
        ShowIfAlive(g_hwndLookup, SW_HIDE);
        SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
        ShowWindow(MoreList(), SW_SHOW);
        SetFocus(MoreList());
        SelectMoreItem(CurrentPlace.minor, false);
      }
      ResetTrail(tab);
      SetPlaceCode("M");
    } else if (code == 'S') {
      ParseEntry(entry.c_str());
      RestoreSystemPlace(1);
      SelectMoreItem(0, false);
    } else if (MoreItemOf(code) >= 0) {
      ParseEntry(entry.c_str());
      PopLastEntry();
      g_bTabsHidden = 1;
      SelectMoreItem(MoreItemOf(code), false);
      if (code == 'B') RestorePanelsPlace(1);
      else RestoreAppendixPlace(code);
    } else if (HasOwnWindow(code)) {
      ParseEntry(entry.c_str());
      PopLastEntry();
      RestoreOwnWindow(code);
    } else {
      // A letter this program has no window for (one a later version wrote, say): its entry
      // goes, and nothing else happens.
      PopLastEntryUnlessBase();
    }
    return;
  }
}

void RestoreAppendixPlace(char letter) {
  DestroyWindowSlot(&g_hwndMonograph);
  EnsureBrowseWindow(letter);
  ShowIfAlive(g_hwndContent, SW_SHOW);
  // The heading is repainted too: the monograph's title must not stay over the appendix.
  if (const wchar_t* title = PlaceTitle(letter)) ShowTitle(title);
  FocusBrowseWindow(letter);
}

void RestorePanelsPlace(int mode) {
  DestroyWindowSlot(&g_hwndMonograph);
  if (CurrentPlace.minor < 0) {
    EnsureBrowseWindow('B');
    ShowIfAlive(g_hwndContent, SW_SHOW);
    ShowBrowseList('B', -1);
    ShowTitle(kPanelsTitle);
    return;
  }
  EnsureBrowseWindow('B');
  if (mode == 1) {
    ShowIfAlive(g_hwndContent, SW_SHOW);
    PopLastEntryUnlessBase();
    CurrentPlace.minor = 0;
    if (CurrentPlace.testNo >= 0) AppendPlace();
    ShowTitle(kPanelsTitle);
    SetFocus(g_hwndMain);
  } else {
    ShowBrowseList('B', CurrentPlace.major);
    SetFocus(g_hwndMain);
    CurrentPlace.testNo = -1;
  }
}

void RestoreSystemPlace(int mode) {
  SelectMoreItem(0, false);
  if (mode == 1 && CurrentPlace.testNo < 0) CurrentPlace.testNo = 0;
  const Place& p = CurrentPlace;
  if (p.testNo == -1 || (p.testNo == 0 && p.major == 0 && p.minor == 0)) {
    DestroyWindowSlot(&g_hwndContent);
    DestroyWindowSlot(&g_hwndMonograph);
    ShowWindow(MoreList(), SW_SHOW);
    SetFocus(MoreList());
    SetBackButton(false);
    ShowTitle(kMainTitle);
    ResetTrail(2);
    GoHome();
    return;
  }
  if (p.testNo == 0) {
    DestroyWindowSlot(&g_hwndMonograph);
    if (!g_hwndContent || !IsWindow(g_hwndContent)) {
      CreateBrowseWindow('S', g_hwndMain, p.major, p.minor, p.testNo);
      // The creator may have reopened a test.
      DestroyWindowSlot(&g_hwndMonograph);
    }
    ShowIfAlive(g_hwndContent, SW_SHOW);
    SettleSystemEntry(0);
    RecordBrowsePlace('S');
    CurrentPlace.testNo = -1;
    AppendPlace();
    ShowBrowseList('S', -1);
    ShowTitle(kSystemTitle);
    ShowIfAlive(g_hwndLookup, SW_HIDE);
    ResetSectionStack();
    SetFocus(g_hwndMain);
    return;
  }
  PopSection();
  ShowTitle(kSystemTitle);
  if (mode == 1) OpenMonographFor(p.testNo, g_hwndContent);
  CurrentPlace.testNo = 0;
  SettleSystemEntry(0);
  AppendPlace();
  ShowBrowseList('S', -1);
  SetFocus(g_hwndMain);
  if (mode == 0) RestoreSystemPlace(0);
}
