// A tap on a list view row until its parent has the NM_CLICK, against the floor of the same tap
// on a bare window that only turns the stylus-down into a notification. Both are timed in the
// same run, alternately, and reported with their ratio (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/commctrl.h"
#include "platform/internal.h"
#include "platform/testing.h"

namespace {

int g_clicks = 0;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_CLICK) ++g_clicks;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The floor: the least a control can do with a stylus-down, notify its parent.
LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = GetDlgCtrlID(hwnd);
    nm.hdr.code = NM_CLICK;
    SendMessageW(GetParent(hwnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Stylus-down at (x, y), then the messages it produced up to the notification.
double TimedTap(int x, int y) {
  int before = g_clicks;
  auto start = std::chrono::steady_clock::now();
  qx::StylusDown(x, y);
  MSG msg;
  while (g_clicks == before && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  qx::StylusUp(x, y);
  QxPump();
  return seconds;
}

void BM_ListViewTapToNmClick(benchmark::State& state) {
  QxTestReset();
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = L"BenchParent";
  RegisterClassW(&wc);
  wc.lpfnWndProc = BareProc;
  wc.lpszClassName = L"BenchBare";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, L"BenchParent", L"", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr, nullptr,
                                nullptr);
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                                  LVS_SHOWSELALWAYS | LVS_NOSCROLL,
                              2, 3, 224, 199, parent, (HMENU)1000, nullptr, nullptr);
  HWND bare = CreateWindowExW(0, L"BenchBare", L"", WS_CHILD | WS_VISIBLE, 0, 220, 240, 60, parent, (HMENU)1001,
                              nullptr, nullptr);
  (void)bare;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH;
    col.cx = c == 0 ? 210 : 30;
    SendMessageW(list, LVM_INSERTCOLUMNW, c, (LPARAM)&col);
  }
  for (int i = 0; i < 11; ++i) {
    std::wstring text = L"Index entry " + std::to_wstring(i);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
  }
  QxPump();

  double listSeconds = 0, floorSeconds = 0;
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % 11;
    double t = TimedTap(100, 29 + row * 18 + 9);
    floorSeconds += TimedTap(100, 26 + 240);
    listSeconds += t;
    state.SetIterationTime(t);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floorSeconds / n * 1e6;
  state.counters["ratio"] = floorSeconds > 0 ? listSeconds / floorSeconds : 0;
}
BENCHMARK(BM_ListViewTapToNmClick)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
