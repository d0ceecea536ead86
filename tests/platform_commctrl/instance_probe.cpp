// A minimal program for the single-instance test: started like the application (same window class
// and title, same command line), it either finds a running copy, brings it forward and ends with
// status 0, or becomes the running copy. It reports on standard output:
//   "ready"      it runs, with another window in front of its main window;
//   "raised"     its main window became the active window after "ready";
//   "second N"   it found a running copy; N is SetForegroundWindow's result.
#include <cstdint>
#include <cstdio>

#include "platform/host.h"
#include "platform/win.h"

namespace {

bool g_ready = false;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE && g_ready) {
    std::printf("raised\n");
    std::fflush(stdout);
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int ProbeMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
  HWND running = FindWindowW(L"QUELLIX", L"Quellix");
  if (running) {
    BOOL ok = SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(running) | 1));
    std::printf("second %d\n", ok);
    return ok ? 0 : 3;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = inst;
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = L"QUELLIX";
  RegisterClassW(&wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"Other";
  RegisterClassW(&wc);
  CreateWindowExW(0, L"QUELLIX", L"Quellix", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr, inst, nullptr);
  CreateWindowExW(0, L"Other", L"Other", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr, inst, nullptr);
  g_ready = true;
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int main(int argc, char** argv) { return QxRun(argc, argv, ProbeMain); }
