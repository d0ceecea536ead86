// The floor of the program's start-up: the least a program on this platform does to show one
// frame. The platform starts (headless or in a desktop window, as the command line says), one
// window is created and painted with one line of text, and the message loop runs until the
// script ends it. bench/startup/startup_bench.py runs it beside quellix, both whole processes.
#include "platform/host.h"
#include "platform/win.h"

namespace {

constexpr wchar_t kClassName[] = L"QxStartupFloor";

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      DrawTextW(dc, L"Sample content, not for clinical use.", -1, &rc, DT_LEFT | DT_TOP | DT_SINGLELINE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

int FloorWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = FloorProc;
  wc.hInstance = inst;
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, kClassName, L"Start-up floor", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, inst,
                              nullptr);
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QxProgramInfo info;
  info.name = "qlx_startup_floor";
  QxSetProgramInfo(info);
  return QxRun(argc, argv, FloorWinMain);
}
