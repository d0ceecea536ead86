// The organ/disease panels and the bibliography as a user meets them, headless, on the synthetic
// content of full size (200 panels, a bibliography of 400 references), each beside a floor
// measured in the same run and reported as the counter "ratio" (ours / floor) in processor time
// of the benchmark's thread; "ours_us" and "floor_us" are the means per iteration.
//
// - OpenPanels: a tap on the More list's panels row to the composed screen. Floor: every panel
//   record read and decoded, and a bare list box of the list's size filled with the same names
//   and composed.
// - TypeInLookup: one character typed into the panels' Lookup box to the composed screen with
//   the matching row selected. Floor: the same selection in the bare list box, composed.
// - OpenPanel: a tap on a panel row to the composed screen showing its text. Floor: the panel's
//   record and its included tests' records read and its text made, and a bare read-only text box
//   of the text's size given that text and composed.
// - LetterJump: a tap on a letter cell of the bibliography to the composed screen with the
//   letter's first reference at the top. Floor: a bare read-only text box of the same size holding
//   the same text, scrolled by the same number of lines and composed.
#include <benchmark/benchmark.h>

#include <cwctype>
#include <string>
#include <vector>

#include "appendix/bibliography.h"
#include "appendix/panel_text.h"
#include "appendix/panels.h"
#include "bench/app/app_session.h"
#include "bench/floor_tally.h"
#include "common/globals.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "platform/commctrl.h"
#include "platform/testing.h"

namespace {
constexpr int kMorePanels = 4, kMoreBibliography = 7;

FILE* OpenPanelsDatabase() {
  char path[kContentPathBuffer];
  BuildContentPath(L"QLXAppBOD.pdb", path);
  return PdbOpen(path);
}

void OpenMoreRow(int row) {
  GoHomeNow();
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
  QxPump();
  TapListRow(GetDlgItem(g_hwndMain, kIdMoreList), row);
  QxPump();
}

// A control's rectangle in the main window's client coordinates.
RECT InMain(HWND control) {
  RECT rc = {};
  GetWindowRect(control, &rc);
  POINT a = {rc.left, rc.top}, b = {rc.right, rc.bottom};
  ScreenToClient(g_hwndMain, &a);
  ScreenToClient(g_hwndMain, &b);
  return {a.x, a.y, b.x, b.y};
}

HWND BareControl(const wchar_t* cls, DWORD style, RECT rc) {
  return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, rc.left, rc.top, rc.right - rc.left,
                         rc.bottom - rc.top, g_hwndMain, nullptr, g_hInst, nullptr);
}

void TapAt(HWND hwnd, int x, int y) {
  POINT pt = {x, y};
  ClientToScreen(hwnd, &pt);
  QxTap(pt.x, pt.y);
}

std::vector<std::wstring> ListTexts(HWND list) {
  std::vector<std::wstring> rows;
  int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; i++) {
    std::wstring text(size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
    text.resize(wcslen(text.c_str()));
    rows.push_back(std::move(text));
  }
  return rows;
}

void BM_OpenPanels(benchmark::State& state) {
  StartSession(SynthBenchContent().dir);
  Tally tally;
  for (auto _ : state) {
    GoHomeNow();
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
    QxPump();
    double t0 = ThreadSeconds();
    TapListRow(GetDlgItem(g_hwndMain, kIdMoreList), kMorePanels);
    QxPump();
    ComposeFrame();
    double ours = ThreadSeconds() - t0;
    HWND list = g_hwndContent ? GetDlgItem(g_hwndContent, kIdPanelList) : nullptr;
    if (!list || SendMessageW(list, LB_GETCOUNT, 0, 0) < 100) {
      state.SkipWithError("the panels window did not open on its list");
      break;
    }
    const RECT rc = InMain(list);
    const std::vector<std::wstring> names = ListTexts(list);
    double t1 = ThreadSeconds();
    FILE* db = OpenPanelsDatabase();
    unsigned count = db ? PdbRecordCount(db) : 0;
    PanelRecord panel;
    for (unsigned n = 1; n <= count; n++) ReadPanelRecord(db, int(n), &panel);
    if (db) PdbClose(db);
    HWND bare = BareControl(L"LISTBOX", LBS_NOTIFY | WS_VSCROLL, rc);
    for (const std::wstring& name : names) SendMessageW(bare, LB_ADDSTRING, 0, LPARAM(name.c_str()));
    SendMessageW(bare, LB_SETCURSEL, 0, 0);
    QxPump();
    ComposeFrame();
    tally.Add(state, ours, ThreadSeconds() - t1);
    DestroyWindow(bare);
    QxPump();
  }
  tally.Report(state);
  QxTestReset();
}

void BM_TypeInLookup(benchmark::State& state) {
  StartSession(SynthBenchContent().dir);
  OpenMoreRow(kMorePanels);
  HWND panels = g_hwndContent;
  HWND list = panels ? GetDlgItem(panels, kIdPanelList) : nullptr;
  HWND box = panels ? GetDlgItem(panels, 1003) : nullptr;
  if (!list || !box) {
    state.SkipWithError("the panels window did not open");
    return;
  }
  // The letter whose first name stands lowest in the list: the selection moves far.
  const std::vector<std::wstring> names = ListTexts(list);
  size_t target = 0;
  for (size_t i = 0; i < names.size(); i++) {
    if (names[i].empty()) continue;
    bool first = true;
    for (size_t j = 0; j < i && first; j++) first = names[j].empty() || towupper(names[j][0]) != towupper(names[i][0]);
    if (first) target = i;
  }
  const wchar_t letter = names.empty() || names[target].empty() ? L'A' : names[target][0];
  const RECT rc = InMain(list);
  HWND bare = BareControl(L"LISTBOX", LBS_NOTIFY | WS_VSCROLL, rc);
  for (const std::wstring& name : names) SendMessageW(bare, LB_ADDSTRING, 0, LPARAM(name.c_str()));
  ShowWindow(bare, SW_HIDE);
  SetFocus(box);
  QxPump();
  Tally tally;
  for (auto _ : state) {
    SetWindowTextW(box, L"");
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    QxPump();
    ComposeFrame();
    double t0 = ThreadSeconds();
    QxCommand(std::string("type ") + char(letter));
    QxPump();
    ComposeFrame();
    double ours = ThreadSeconds() - t0;
    int selected = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
    if (selected != int(target) || target == 0) {
      state.SkipWithError("typing did not select the letter's first panel");
      break;
    }
    ShowWindow(panels, SW_HIDE);
    ShowWindow(bare, SW_SHOW);
    SendMessageW(bare, LB_SETCURSEL, 0, 0);
    QxPump();
    ComposeFrame();
    double t1 = ThreadSeconds();
    const wchar_t prefix[] = {letter, 0};
    SendMessageW(bare, LB_SELECTSTRING, WPARAM(-1), LPARAM(prefix));
    QxPump();
    ComposeFrame();
    tally.Add(state, ours, ThreadSeconds() - t1);
    ShowWindow(bare, SW_HIDE);
    ShowWindow(panels, SW_SHOW);
    SetFocus(box);
    QxPump();
  }
  tally.Report(state);
  QxTestReset();
}

void BM_OpenPanel(benchmark::State& state) {
  StartSession(SynthBenchContent().dir);
  // A panel with included tests: among the first rows of the synthetic list.
  Tally tally;
  for (auto _ : state) {
    g_bCreatePanels = 1;
    OpenMoreRow(kMorePanels);
    HWND list = GetDlgItem(g_hwndContent, kIdPanelList);
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    RECT row = {};
    SendMessageW(list, LB_GETITEMRECT, 1, LPARAM(&row));
    QxPump();
    ComposeFrame();
    double t0 = ThreadSeconds();
    TapAt(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    QxPump();
    ComposeFrame();
    double ours = ThreadSeconds() - t0;
    HWND text = GetDlgItem(g_hwndContent, kIdPanelText);
    if (!IsWindowVisible(text)) {
      state.SkipWithError("the panel did not open");
      break;
    }
    const RECT rc = InMain(text);
    const int record = PanelRecordOfRow(1);
    ShowWindow(g_hwndContent, SW_HIDE);
    QxPump();
    ComposeFrame();
    double t1 = ThreadSeconds();
    FILE* db = OpenPanelsDatabase();
    PanelRecord panel;
    ReadPanelRecord(db, record, &panel);
    std::string body = PanelText(panel, [db](int n, PanelRecord* out) { return ReadPanelRecord(db, n, out); });
    if (db) PdbClose(db);
    HWND bare = BareControl(L"EDIT", ES_READONLY | ES_MULTILINE | WS_VSCROLL, rc);
    SetWindowTextW(bare, CodePageToWideString(body).c_str());
    QxPump();
    ComposeFrame();
    tally.Add(state, ours, ThreadSeconds() - t1);
    DestroyWindow(bare);
    QxPump();
  }
  tally.Report(state);
  QxTestReset();
}

void BM_LetterJump(benchmark::State& state) {
  StartSession(SynthBenchContent().dir);
  OpenMoreRow(kMoreBibliography);
  HWND bib = g_hwndContent;
  HWND text = bib ? GetDlgItem(bib, kIdBibText) : nullptr;
  if (!text) {
    state.SkipWithError("the bibliography did not open");
    return;
  }
  // The cell of "M": about half way down the references.
  const BibCell* cell = nullptr;
  for (int i = 0; i < kBibCellCount; i++)
    if (kBibCells[i].letter == L'M') cell = &kBibCells[i];
  const RECT rc = InMain(text);
  HWND bare = BareControl(L"EDIT", ES_READONLY | ES_MULTILINE | WS_VSCROLL, rc);
  SetWindowTextW(bare, g_bibText.c_str());
  ShowWindow(bare, SW_HIDE);
  QxPump();
  Tally tally;
  for (auto _ : state) {
    TapAt(GetDlgItem(bib, kIdBibTopCell), 2, 2);
    QxPump();
    ComposeFrame();
    double t0 = ThreadSeconds();
    TapAt(GetDlgItem(bib, cell->id), 2, 2);
    QxPump();
    ComposeFrame();
    double ours = ThreadSeconds() - t0;
    int line = int(SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0));
    if (line <= 0) {
      state.SkipWithError("the jump did not move the text");
      break;
    }
    ShowWindow(bib, SW_HIDE);
    ShowWindow(bare, SW_SHOW);
    SendMessageW(bare, EM_LINESCROLL, 0, -100000);
    QxPump();
    ComposeFrame();
    double t1 = ThreadSeconds();
    SendMessageW(bare, EM_LINESCROLL, 0, line);
    QxPump();
    ComposeFrame();
    tally.Add(state, ours, ThreadSeconds() - t1);
    ShowWindow(bare, SW_HIDE);
    ShowWindow(bib, SW_SHOW);
    QxPump();
  }
  tally.Report(state);
  QxTestReset();
}
}  // namespace

BENCHMARK(BM_OpenPanels)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeInLookup)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPanel)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetterJump)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
