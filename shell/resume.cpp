// Resume after restart: the exit save records the place on screen as the trail's last entry,
// and the next start replays it.
#include <cstring>
#include <string>

#include "browse/lookup.h"
#include "navigation/replay.h"
#include "navigation/restore.h"
#include "navigation/sections.h"
#include "navigation/statefile.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "common/globals.h"

namespace {
const wchar_t kTrailFile[] = L"Navigation.txt";
const wchar_t kLookupTitle[] = L"Lab or Diagnostic Test (Lookup)";
const wchar_t kSystemTitle[] = L"Lab or Diagnostic Test (by System)";

HWND MoreList() { return GetDlgItem(g_hwndMain, kIdMoreList); }

bool CodeIs(const char* code) { return strcmp(CurrentPlace.code, code) == 0; }

std::string EntryText(const Place& place) {
  return std::string(place.code) + "@" + std::to_string(place.major) + "@" + std::to_string(place.minor) + "@" +
         std::to_string(place.testNo) + ";";
}

// The byte at `offset` of the trail, 0 when there is none.
char TrailByteAt(long offset) {
  char c = 0;
  return ReadStateFileAt(kTrailFile, offset, &c, 1) == 1 ? c : 0;
}

void SelectLookupRow(int row) {
  HWND list = GetDlgItem(g_hwndLookup, kIdLookupList);
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = state.stateMask;
  SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
}

// A "T" entry: a lookup position, or a monograph opened from the lookup or from History.
void ResumeLookupPlace() {
  ShowIfAlive(g_hwndLookup, SW_HIDE);
  ShowTitle(kLookupTitle);
  SetBackButton(true);
  long length = TrailFileSize();
  // A trail whose base entry has the reset length of 9 bytes holds the second entry's code at
  // offset 9 and the base tab's digit at offset 3.
  if (length >= 10 && TrailByteAt(9) != 'T') {
    OpenMonographFor(CurrentPlace.testNo, g_hwndMain);
    AppendPlace();
    return;
  }
  if (CurrentPlace.testNo >= 0) AppendPlace();
  ReadSecondEntry(length);
  char digit = TrailByteAt(3);
  int baseTab = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  if (baseTab == 3) {
    g_nTopTestName = CurrentPlace.major;
    g_nRowTestName = CurrentPlace.minor;
    // The tab command makes the place the Test Name tab ("M"); a monograph about to be shown
    // keeps its "T" place, as on the Main Index tab, so that the next exit and History pick
    // record the monograph rather than the list behind it.
    Place monograph = CurrentPlace;
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdTestName, 0);
    if (monograph.testNo >= 0) CurrentPlace = monograph;
  } else {
    g_nTopMainIndex = CurrentPlace.major;
    g_nRowMainIndex = CurrentPlace.minor;
    if (g_hwndLookup && IsWindow(g_hwndLookup)) {
      SendMessageW(g_hwndLookup, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, CurrentPlace.major), 0);
      SelectLookupRow(CurrentPlace.minor);
    }
  }
  if (CurrentPlace.testNo < 0) {
    SetTitle(L"Quellix");
    SetBackButton(false);
    CurrentPlace.major = baseTab;
    SetPlaceCode("M");
    if (g_hwndLookup && IsWindow(g_hwndLookup)) {
      ShowWindow(g_hwndLookup, SW_SHOW);
      SetFocus(GetDlgItem(g_hwndLookup, kIdLookupList));
    }
  } else {
    ShowIfAlive(g_hwndLookup, SW_HIDE);
    OpenMonographFor(CurrentPlace.testNo, g_hwndMain);
  }
}

// An appendix, the panels or the bibliography.
void ResumeBrowsePlace(char code) {
  if (code == 'B') SetTitle(PlaceTitle(code));
  else ShowTitle(PlaceTitle(code));
  g_bTabsHidden = 1;
  SetBackButton(true);
  ShowIfAlive(g_hwndLookup, SW_HIDE);
  ShowWindow(MoreList(), SW_HIDE);
  CreateBrowseWindow(code, g_hwndMain, CurrentPlace.major, CurrentPlace.minor, CurrentPlace.testNo);
  SelectMoreItem(MoreItemOf(code), false);
}
}  // namespace

void ResumeLastPlace() {
  ShowWindow(MoreList(), SW_HIDE);
  std::string entry;
  long position;
  if (!PeekLastEntry(&entry, &position)) {
    // A trail without any entry (emptied or damaged outside the program) starts again from the
    // Main Index tab.
    ResetTrail(1);
    entry = "M@1@0@0;";
  }
  PopLastEntryUnlessBase();
  ParseEntry(entry.c_str());

  if (CodeIs("S")) {
    SelectMoreItem(0, false);
    ShowTitle(kSystemTitle);
    SetBackButton(true);
    ShowIfAlive(g_hwndLookup, SW_HIDE);
    CreateBrowseWindow('S', g_hwndMain, CurrentPlace.major, CurrentPlace.minor, CurrentPlace.testNo);
    if (CurrentPlace.testNo < 0) return;
    CurrentPlace.testNo = 0;
    AppendPlace();
  } else if (CodeIs("M")) {
    SetBackButton(false);
    switch (CurrentPlace.major) {
      case 1: SendMessageW(g_hwndMain, WM_COMMAND, kCmdMainIndex, 0); break;
      case 3: SendMessageW(g_hwndMain, WM_COMMAND, kCmdTestName, 0); break;
      case 2:
        SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
        ShowWindow(MoreList(), SW_SHOW);
        SetFocus(MoreList());
        SelectMoreItem(CurrentPlace.minor, true);
        break;
    }
    CurrentPlace.minor = 0;
    CurrentPlace.testNo = -1;
    SetPlaceCode("M");
    ResetSections();
    currentSection = kDefaultSection;
  } else if (CodeIs("T")) {
    ResumeLookupPlace();
  } else if (strlen(CurrentPlace.code) == 1 && MoreItemOf(CurrentPlace.code[0]) > 0) {
    ResumeBrowsePlace(CurrentPlace.code[0]);
  }
  // Any other code: the entry has been removed; the main window shows what its creation set up.
}

void SaveTrailOnExit() {
  CloseLookupSubLists();

  if (CodeIs("M")) {
    // The trail becomes the base entry of the tab on screen, and for the lookup its position;
    // written as one replacement.
    // The place's tab is the tab shown: scrolling the lookup list keeps its position in `major`
    // too, which would otherwise be written as the base entry's tab.
    CurrentPlace.major = g_nTab;
    CurrentPlace.minor = 0;
    CurrentPlace.testNo = 0;
    if (CurrentPlace.major == 2) CurrentPlace.minor = SelectedMoreItem();
    std::string trail = ";";
    trail += EntryText(CurrentPlace);
    if (CurrentPlace.major == 1 || CurrentPlace.major == 3) {
      bool testName = CurrentPlace.major == 3;
      SetPlaceCode("T");
      CurrentPlace.testNo = -1;
      CurrentPlace.major = testName ? g_nTopTestName : g_nTopMainIndex;
      CurrentPlace.minor = testName ? g_nRowTestName : g_nRowMainIndex;
      trail += EntryText(CurrentPlace);
    }
    ReplaceStateFile(kTrailFile, trail, true);
    return;
  }
  if (CodeIs("T") || CodeIs("S")) {
    PushSection(currentSection);
    return;
  }
  if (CodeIs("B")) {
    if (CurrentPlace.testNo >= 0) return;
    RecordBrowsePlace('B');
  }
  if (CodeIs("G")) RecordBrowsePlace('G');
  AppendPlace();
}
