// The appendix browser's costs as a user meets them, headless, on the synthetic content of full
// size, each beside a floor measured in the same run and reported as the counter "ratio"
// (ours / floor) in processor time of the benchmark's thread; "ours_us" and "floor_us" are the
// means per iteration. The time column is ours alone.
//
// - Open: a tap on the member's row of the More list to the composed screen showing its opening
//   text. Floor: the records the opening reads (every category record, sub-item record 1) and a
//   bare HTML view of the display's size given the same page and composed.
// - Category: a tap on a category row of the open list to the composed screen (a category with
//   several sub-items: the waiting state, an empty display; member C: the entry's text). Floor:
//   the records read (the category record and its sub-item records; member C: the entry) and the
//   bare HTML view given the same page.
// - Sub-item: a tap on the first row of the open sub-item list to the composed screen showing its
//   text. Floor: the target record and the bare HTML view given the same page.
//
// Argument: the member, 0 A, 1 C, 2 D, 3 E, 4 F.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "bench/app/app_session.h"
#include "bench/floor_tally.h"
#include "appendix/browser.h"
#include "appendix/records.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/htmlview.h"
#include "platform/testing.h"
#include "render/markup.h"
#include "common/globals.h"

namespace {
struct MemberRun {
  char code;
  int moreRow;
  const wchar_t* categoryDb;
  const wchar_t* itemDb;
  int categoryRow;  // a category with several sub-items (member C: any entry)
};
const MemberRun kRuns[] = {
    {'A', 5, L"QLXACtMst.pdb", L"QLXAScDtl.pdb", 2}, {'C', 3, L"QLXCCtMst.pdb", nullptr, 1},
    {'D', 1, L"QLXDCtMst.pdb", L"QLXDScDtl.pdb", 1}, {'E', 2, L"QLXECtMst.pdb", L"QLXEScDtl.pdb", 1},
    {'F', 6, L"QLXFCtMst.pdb", L"QLXFScDtl.pdb", 1},
};


// One database opened, the records read and decoded, closed: what the browser's readers do.
// Returns the decoded bytes of the last record.
std::string ReadRecords(const wchar_t* database, const std::vector<unsigned>& records) {
  char path[kContentPathBuffer];
  BuildContentPath(database, path);
  FILE* db = PdbOpen(path);
  std::string last;
  for (unsigned r : records) {
    unsigned length = 0;
    unsigned char* record = PdbReadRecord(db, r, &length);
    if (record) {
      PdbDecodeRecord(record, length);
      last.assign(reinterpret_cast<char*>(record), length);
    }
    PdbFreeRecord(record);
  }
  if (db) PdbClose(db);
  return last;
}

unsigned RecordCount(const wchar_t* database) {
  char path[kContentPathBuffer];
  BuildContentPath(database, path);
  FILE* db = PdbOpen(path);
  unsigned n = db ? PdbRecordCount(db) : 0;
  if (db) PdbClose(db);
  return n;
}

std::vector<unsigned> Range(unsigned first, unsigned last) {
  std::vector<unsigned> r;
  for (unsigned n = first; n <= last; n++) r.push_back(n);
  return r;
}

// The page the display is given for a decoded record holding a body.
std::wstring PageOf(const MemberRun& m, const std::string& record) {
  auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
  std::wstring body;
  if (m.itemDb) {
    AppendixItem item;
    if (SplitAppendixItem(bytes, record.size(), &item)) body = CodePageToWideString(item.body);
  } else {
    AppendixEntry entry;
    if (SplitAppendixEntry(bytes, record.size(), &entry)) body = CodePageToWideString(entry.body);
  }
  if (m.code == 'F') FontMarkupPair(body, L"<fg>", L"</fg>");
  return body;
}

// The HTML view alone: a view of the display's size over the main window given `page` (empty:
// nothing), laid out and composed. Its destruction is not timed.
HWND g_floorView;
void HtmlFloor(const std::wstring& page, RECT rc) {
  g_floorView = CreateWindowExW(0, DISPLAYCLASS, L"", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                                rc.bottom - rc.top, g_hwndMain, nullptr, g_hInst, nullptr);
  if (!page.empty()) {
    SendMessageW(g_floorView, DTM_ADDTEXTW, FALSE, LPARAM(L"<html><body>"));
    SendMessageW(g_floorView, DTM_ADDTEXTW, FALSE, LPARAM(page.c_str()));
    SendMessageW(g_floorView, DTM_ADDTEXTW, FALSE, LPARAM(L"</body></html>"));
    SendMessageW(g_floorView, DTM_ENDOFSOURCE, 0, 0);
  }
  QxPump();
  ComposeFrame();
}
void EndFloor() {
  DestroyWindow(g_floorView);
  QxPump();
}

RECT DisplayRect(const MemberRun& m) {
  RECT rc = {};
  HWND display = GetDlgItem(g_hwndContent, AppendixDisplayId(m.code));
  GetWindowRect(display, &rc);
  POINT a = {rc.left, rc.top}, b = {rc.right, rc.bottom};
  ScreenToClient(g_hwndMain, &a);
  ScreenToClient(g_hwndMain, &b);
  return {a.x, a.y, b.x, b.y};
}

void OpenMember(const MemberRun& m) {
  GoHomeNow();
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
  QxPump();
  TapListRow(GetDlgItem(g_hwndMain, kIdMoreList), m.moreRow);
  QxPump();
}

void TapRow(HWND list, int row) {
  RECT rc = {};
  SendMessageW(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&rc));
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(list, &pt);
  QxTap(pt.x, pt.y);
}

// Opens a list by its strip, outside the timed part.
HWND DropList(int id, int y) {
  POINT pt = {100, y};
  ClientToScreen(g_hwndContent, &pt);
  QxTap(pt.x, pt.y);
  return GetDlgItem(g_hwndContent, id);
}

// The sub-item range of category row `row`.
AppendixCategory CategoryOf(const MemberRun& m, int row) {
  std::string record = ReadRecords(m.categoryDb, {unsigned(row) + 1});
  AppendixCategory c = {};
  SplitAppendixCategory(reinterpret_cast<const unsigned char*>(record.data()), record.size(), &c);
  c.name = {};
  return c;
}

void BM_OpenFromMoreList(benchmark::State& state) {
  const MemberRun& m = kRuns[state.range(0)];
  StartSession(SynthBenchContent().dir);
  const std::vector<unsigned> categories = Range(1, RecordCount(m.categoryDb));
  Tally tally;
  for (auto _ : state) {
    GoHomeNow();
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
    QxPump();
    double t0 = ThreadSeconds();
    TapListRow(GetDlgItem(g_hwndMain, kIdMoreList), m.moreRow);
    QxPump();
    ComposeFrame();
    double ours = ThreadSeconds() - t0;
    if (!g_hwndContent || CurrentPlace.code[0] != m.code) {
      state.SkipWithError("the member did not open");
      break;
    }
    RECT rc = DisplayRect(m);
    double t1 = ThreadSeconds();
    std::string first;
    if (m.itemDb) {
      ReadRecords(m.categoryDb, categories);
      first = ReadRecords(m.itemDb, {1});
    } else {
      first = ReadRecords(m.categoryDb, categories);  // every entry's title; record 1 again for its text
      first = ReadRecords(m.categoryDb, {1});
    }
    HtmlFloor(PageOf(m, first), rc);
    tally.Add(state, ours, ThreadSeconds() - t1);
    EndFloor();
  }
  tally.Report(state);
  QxTestReset();
}

void BM_ChooseCategory(benchmark::State& state) {
  const MemberRun& m = kRuns[state.range(0)];
  StartSession(SynthBenchContent().dir);
  AppendixCategory c = m.itemDb ? CategoryOf(m, m.categoryRow) : AppendixCategory{};
  Tally tally;
  for (auto _ : state) {
    OpenMember(m);
    HWND list = DropList(kIdCategoryList, 8);
    QxPump();
    double t0 = ThreadSeconds();
    TapRow(list, m.categoryRow);
    QxPump();
    ComposeFrame();
    double ours = ThreadSeconds() - t0;
    if (CurrentPlace.major != m.categoryRow) {
      state.SkipWithError("the category was not chosen");
      break;
    }
    RECT rc = DisplayRect(m);
    double t1 = ThreadSeconds();
    std::wstring page;
    if (m.itemDb) {
      if (m.code != 'F') ReadRecords(m.categoryDb, {unsigned(m.categoryRow) + 1});
      ReadRecords(m.itemDb, Range(c.first, c.last));
    } else {
      page = PageOf(m, ReadRecords(m.categoryDb, {unsigned(m.categoryRow) + 1}));
    }
    HtmlFloor(page, rc);
    tally.Add(state, ours, ThreadSeconds() - t1);
    EndFloor();
  }
  tally.Report(state);
  QxTestReset();
}

void BM_ChooseSubItem(benchmark::State& state) {
  const MemberRun& m = kRuns[state.range(0)];
  StartSession(SynthBenchContent().dir);
  AppendixCategory c = CategoryOf(m, m.categoryRow);
  std::string item = ReadRecords(m.itemDb, {c.first});
  AppendixItem split = {};
  SplitAppendixItem(reinterpret_cast<const unsigned char*>(item.data()), item.size(), &split);
  const unsigned target = split.target;
  Tally tally;
  for (auto _ : state) {
    OpenMember(m);
    TapRow(DropList(kIdCategoryList, 8), m.categoryRow);
    QxPump();
    HWND list = DropList(kIdSubItemList, 30);
    QxPump();
    double t0 = ThreadSeconds();
    TapRow(list, 0);
    QxPump();
    ComposeFrame();
    double ours = ThreadSeconds() - t0;
    if (CurrentPlace.minor != 0) {
      state.SkipWithError("the sub-item was not chosen");
      break;
    }
    RECT rc = DisplayRect(m);
    double t1 = ThreadSeconds();
    HtmlFloor(PageOf(m, ReadRecords(m.itemDb, {target})), rc);
    tally.Add(state, ours, ThreadSeconds() - t1);
    EndFloor();
  }
  tally.Report(state);
  QxTestReset();
}

BENCHMARK(BM_OpenFromMoreList)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseCategory)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseSubItem)->Arg(0)->Arg(2)->Arg(3)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
