// The History window and the pick of a row.
#include "shell/history_window.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "browse/lookup.h"
#include "base/text.h"
#include "monograph/document.h"
#include "monograph/monograph.h"
#include "navigation/replay.h"
#include "navigation/restore.h"
#include "navigation/sections.h"
#include "navigation/statefile.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "render/markup.h"
#include "common/globals.h"

namespace {
const wchar_t kClassName[] = L"HistoryClass";
const wchar_t kHistoryFile[] = L"History.txt";
// Limit on one rewritten entry, its ";" included.
constexpr size_t kRewrittenEntryMax = 200;
constexpr size_t kNameBuffer = 512;

HWND g_hwndHistory;
HWND g_hwndHistoryParent;
// Test numbers in list order: slot 0 is the top row, the newest test.
std::array<int, kHistoryRows> historyTests;
// Names as stored in the file, in list order, for tests whose record cannot be read again.
std::array<std::string, kHistoryRows> g_storedNames;

HWND List(HWND hwnd) { return GetDlgItem(hwnd, kIdHistoryList); }

std::wstring DisplayName(const std::string& stored) {
  std::wstring text = CodePageToWideString(stored);
  StripMarkupPair(text, L"<fg>", L"</fg>");
  StripMarkupPair(text, L"<sub>", L"</sub>");
  return text;
}

void CloseHistoryWindow(HWND hwnd) {
  if (hwnd != g_hwndHistory) return;
  g_hwndHistory = nullptr;
  DestroyWindow(hwnd);
}

void OnCreate(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, rc.right, rc.bottom, hwnd,
                              HMENU(intptr_t(kIdHistoryList)), g_hInst, nullptr);
  SendMessageW(list, WM_SETFONT, WPARAM(g_hFontNormal), TRUE);
  std::string file;
  ReadStateFile(kHistoryFile, &file);
  std::vector<HistoryEntry> entries = ParseHistory(file);
  // Each entry goes on top, so the newest ends on row 0.
  size_t n = entries.size();
  for (size_t i = 0; i < n; i++) {
    historyTests[n - 1 - i] = entries[i].testNo;
    g_storedNames[n - 1 - i] = entries[i].name;
    SendMessageW(list, LB_INSERTSTRING, 0, LPARAM(DisplayName(entries[i].name).c_str()));
  }
}

// "History.txt" from the last row up to row 0: the picked test, on row 0, is written last.
void RewriteHistory(int rows) {
  std::string file;
  for (int row = rows - 1; row >= 0; row--) {
    wchar_t name[kNameBuffer] = {};
    std::wstring stored = CodePageToWideString(g_storedNames[size_t(row)]);
    wcsncpy(name, stored.c_str(), kNameBuffer - 1);
    TestNameOf(historyTests[size_t(row)], name, kNameBuffer);
    std::string entry = std::to_string(historyTests[size_t(row)]) + "@" + WideToCodePageString(name);
    // The cut keeps the entry's ";", so a long name never runs into the next entry.
    if (entry.size() > kRewrittenEntryMax - 1) entry.resize(kRewrittenEntryMax - 1);
    file += entry + ";";
  }
  ReplaceStateFileWhenIdle(kHistoryFile, file, true);
}

// Row r moves to the top of the list and of historyTests.
void PromoteRow(HWND list, int r) {
  int len = int(SendMessageW(list, LB_GETTEXTLEN, WPARAM(r), 0));
  std::wstring text(size_t(std::max(len, 0)) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, WPARAM(r), LPARAM(text.data()));
  text.resize(wcslen(text.c_str()));
  SendMessageW(list, LB_DELETESTRING, WPARAM(r), 0);
  SendMessageW(list, LB_INSERTSTRING, 0, LPARAM(text.c_str()));
  std::rotate(historyTests.begin(), historyTests.begin() + r, historyTests.begin() + r + 1);
  std::rotate(g_storedNames.begin(), g_storedNames.begin() + r, g_storedNames.begin() + r + 1);
}

// Records in the trail the place the History pick leaves.
void RecordPlaceLeft() {
  const char code = CurrentPlace.code[1] ? 0 : CurrentPlace.code[0];
  if (code == 'D' || code == 'E' || code == 'C' || code == 'A' || code == 'F') AppendPlace();
  if (code == 'G') {
    RecordBrowsePlace('G');
    AppendPlace();
  }
  if (strcmp(CurrentPlace.code, "M") != 0) {
    PushSection(currentSection);
    currentSection = kDefaultSection;
  }
  if (code == 'M') {
    // The tab shown: scrolling the lookup list keeps its position in `major` too.
    CurrentPlace.major = g_nTab;
    if (CurrentPlace.major == 2) {
      PopLastEntry();
      CurrentPlace.minor = SelectedMoreItem();
      AppendPlace();
    }
    if ((CurrentPlace.major == 1 || CurrentPlace.major == 3) && g_hwndLookup && IsWindow(g_hwndLookup)) {
      CurrentPlace.testNo = -1;
      SetPlaceCode("T");
      CurrentPlace.major = GetScrollPos(GetDlgItem(g_hwndLookup, kIdLookupScroll), SB_CTL);
      CurrentPlace.minor = LastSelectedRow(GetDlgItem(g_hwndLookup, kIdLookupList));
      AppendPlace();
    }
    ShowIfAlive(g_hwndLookup, SW_HIDE);
    CurrentPlace.major = 0;
    CurrentPlace.minor = 0;
  }
  if (code == 'B') {
    std::string entry;
    long position;
    if (PeekLastEntry(&entry, &position) && entry[0] == 'B') PopLastEntry();
    if (CurrentPlace.testNo < 0) RecordBrowsePlace('B');
    AppendPlace();
  }
}

void Pick(HWND hwnd) {
  HWND list = List(hwnd);
  SetTitle(L"Lab or Diagnostic Test (Lookup)");
  int rows = std::min(int(SendMessageW(list, LB_GETCOUNT, 0, 0)), kHistoryRows);
  int r = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (r < 0 || r >= rows) return;
  PromoteRow(list, r);
  RewriteHistory(rows);
  std::wstring name(size_t(std::max(0, int(SendMessageW(list, LB_GETTEXTLEN, 0, 0)))) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, 0, LPARAM(name.data()));
  name.resize(wcslen(name.c_str()));

  ShowIfAlive(g_hwndLookup, SW_HIDE);
  CloseLookupSubLists();
  ShowIfAlive(g_hwndContent, SW_HIDE);
  RecordPlaceLeft();

  std::string entry;
  long position;
  if (PeekLastEntry(&entry, &position) && entry == "S@0@0@0;") SettleSystemEntry(1);
  SetPlaceCode("T");
  CurrentPlace.testNo = historyTests[0];
  AppendPlace();

  HWND parent = g_hwndHistoryParent && IsWindow(g_hwndHistoryParent) ? g_hwndHistoryParent : g_hwndMain;
  OpenMonograph(parent, CurrentPlace.testNo, name.c_str());
  // The heading shows the new title at once.
  InvalidateRect(g_hwndMain, nullptr, TRUE);
  UpdateWindow(g_hwndMain);
}

void OnCommand(HWND hwnd, WPARAM wp) {
  if (LOWORD(wp) != kIdHistoryList) return;
  if (HIWORD(wp) == LBN_KILLFOCUS) {
    CloseHistoryWindow(hwnd);
  } else if (HIWORD(wp) == LBN_SELCHANGE) {
    // The monograph may take the focus and so close the window before the pick ends: the pick
    // reads everything it needs from the list before it opens the monograph.
    Pick(hwnd);
    CloseHistoryWindow(hwnd);
  }
}
}  // namespace

std::vector<HistoryEntry> ParseHistory(const std::string& file) {
  std::vector<HistoryEntry> entries;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find(';', start);
    if (end == std::string::npos) end = file.size();
    std::string text = file.substr(start, end - start);
    start = end + 1;
    if (text.empty()) continue;
    size_t at = text.find('@');
    entries.push_back({DecimalValue(text.c_str()), at == std::string::npos ? std::string() : text.substr(at + 1)});
  }
  if (entries.size() > size_t(kHistoryRows)) entries.erase(entries.begin(), entries.end() - kHistoryRows);
  return entries;
}

HWND OpenHistoryWindow(HWND main) {
  RegisterWindowClass(kClassName, HistoryWndProc);
  if (g_hwndLookup && IsWindowVisible(g_hwndLookup)) {
    SendMessageW(g_hwndLookup, WM_COMMAND, MAKEWPARAM(kIdLookupBox, EN_KILLFOCUS),
                 LPARAM(GetDlgItem(g_hwndLookup, kIdLookupBox)));
  }
  if (g_hwndHistory) CloseHistoryWindow(g_hwndHistory);
  g_hwndHistoryParent = main;
  g_hwndHistory = CreateWindowExW(0, kClassName, L"Quellix", WS_VISIBLE | WS_BORDER, 5, 30, 200, 227, nullptr,
                                  nullptr, g_hInst, nullptr);
  if (g_hwndHistory) SetFocus(List(g_hwndHistory));
  return g_hwndHistory;
}

LRESULT HistoryWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_COMMAND: OnCommand(hwnd, wp); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) break;
      CloseHistoryWindow(hwnd);
      return 0;
    case WM_SIZE:
      if (wp == SIZE_MINIMIZED) CloseHistoryWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (g_hwndHistory == hwnd) g_hwndHistory = nullptr;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
