// Demonstration program of the platform stand-in (not the product): one window with a list box,
// an edit box, a group of automatic radio buttons and a button that opens a message box. A status
// line tells what the window was last notified of, so scripted runs can check notifications in
// the window dump. Ctrl+Q (while the window itself has the focus) ends it.
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/win.h"

namespace {

// All control ids 101 to 107 differ from kCmdQuit, so OnCommand can tell a control's notification
// from the Ctrl+Q accelerator command.
constexpr wchar_t kClassName[] = L"QxDemo";
constexpr int kIdList = 101;
constexpr int kIdEdit = 102;
constexpr int kIdSmall = 103;
constexpr int kIdMedium = 104;
constexpr int kIdLarge = 105;
constexpr int kIdMessage = 106;
constexpr int kIdStatus = 107;
constexpr int kCmdQuit = 1;

// Fifteen names, added to the list box in this order; the list box has no sort style.
constexpr const wchar_t* kFruit[] = {L"Apple", L"Apricot", L"Banana", L"Blueberry", L"Cherry",
                                     L"Date",  L"Fig",     L"Grape",  L"Kiwi",      L"Lemon",
                                     L"Mango", L"Orange",  L"Peach",  L"Pear",      L"Plum"};

// CreateWindowExW sends WM_CREATE before it returns, so g_hwndMain is still unset inside OnCreate.
// That is why OnCreate works from its hwnd argument. g_hwndStatus is set in OnCreate, and
// SetStatus depends on it.
HWND g_hwndMain;
HWND g_hwndStatus;

HWND AddChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
              int id) {
  // For a child window the HMENU argument is its control id, which comes back as LOWORD(wp) in
  // WM_COMMAND.
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), GetModuleHandleW(nullptr), nullptr);
}

void SetStatus(const std::wstring& text) { SetWindowTextW(g_hwndStatus, text.c_str()); }

void OnCreate(HWND hwnd) {
  HWND list = AddChild(hwnd, L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 8, 8, 110, 120, kIdList);
  for (const wchar_t* fruit : kFruit) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
  // WS_GROUP on Small starts the radio group, so the three automatic buttons uncheck each other.
  // CheckRadioButton then checks Small and clears ids 104 and 105.
  AddChild(hwnd, L"BUTTON", L"Small", WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 128, 8, 104, 20, kIdSmall);
  AddChild(hwnd, L"BUTTON", L"Medium", BS_AUTORADIOBUTTON, 128, 30, 104, 20, kIdMedium);
  AddChild(hwnd, L"BUTTON", L"Large", BS_AUTORADIOBUTTON, 128, 52, 104, 20, kIdLarge);
  CheckRadioButton(hwnd, kIdSmall, kIdLarge, kIdSmall);
  AddChild(hwnd, L"BUTTON", L"Message", WS_TABSTOP | BS_PUSHBUTTON, 128, 84, 104, 24, kIdMessage);
  AddChild(hwnd, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 140, 224, 22, kIdEdit);
  g_hwndStatus = AddChild(hwnd, L"STATIC", L"Ready", SS_LEFT, 8, 170, 224, 40, kIdStatus);
}

void OnCommand(HWND hwnd, int id, int code, HWND control) {
  switch (id) {
    case kIdList:
      if (code == LBN_SELCHANGE) {
        // LB_GETCURSEL returns a negative value when nothing is selected.
        int row = static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
        wchar_t text[64] = L"";
        // A length under 64 leaves room for the terminating NUL. Otherwise the text stays empty
        // and the status reads just "Picked ".
        if (row >= 0 && SendMessageW(control, LB_GETTEXTLEN, row, 0) < 64)
          SendMessageW(control, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
        SetStatus(std::wstring(L"Picked ") + text);
      }
      break;
    case kIdEdit:
      if (code == EN_CHANGE) {
        wchar_t text[128] = L"";
        // A longer entry is cut to 127 characters plus the NUL.
        GetWindowTextW(control, text, 128);
        SetStatus(std::wstring(L"Typed ") + text);
      }
      break;
    case kIdSmall:
    case kIdMedium:
    case kIdLarge:
      if (code == BN_CLICKED) {
        wchar_t text[32] = L"";
        GetWindowTextW(control, text, 32);
        SetStatus(std::wstring(L"Size ") + text);
      }
      break;
    case kIdMessage:
      if (code == BN_CLICKED) {
        int answer = MessageBoxW(hwnd, L"Hello from the demonstration program.", L"Demo message", MB_OK);
        // The status shows the numeric id MessageBoxW returned, such as IDOK when OK is pressed.
        SetStatus(L"Message answered " + std::to_wstring(answer));
      }
      break;
    case kCmdQuit:
      // DestroyWindow leads to WM_DESTROY, whose PostQuitMessage(0) ends the message loop.
      DestroyWindow(hwnd);
      break;
  }
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // A strip 36 pixels high near the bottom of the client area, inset 8 pixels from each side.
  RECT note = {8, rc.bottom - 40, rc.right - 8, rc.bottom - 4};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(90, 90, 90));
  DrawTextW(dc, L"Platform demonstration, not the product", -1, &note, DT_CENTER | DT_WORDBREAK);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      OnCreate(hwnd);
      return 0;
    case WM_COMMAND:
      // For an accelerator command the lp handle is null, which the kCmdQuit case does not use.
      OnCommand(hwnd, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      return 0;
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  // WM_CLOSE goes here, and default handling destroys the window, which then reaches WM_DESTROY.
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Closing the desktop window closes the main window; the line tells tests which way the run ended.
void CloseFromDesktop() {
  std::puts("closed from the desktop");
  std::fflush(stdout);
  // The IsWindow check means a close that comes after the window is gone posts nothing.
  if (IsWindow(g_hwndMain)) PostMessageW(g_hwndMain, WM_CLOSE, 0, 0);
}

int DemoWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = inst;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);
  g_hwndMain = CreateWindowExW(0, kClassName, L"Platform demo", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, inst, nullptr);
  if (!g_hwndMain) return 1;
  ShowWindow(g_hwndMain, show);
  UpdateWindow(g_hwndMain);
  // Registered only after the main window exists, so CloseFromDesktop has a valid handle to post
  // to.
  QxSetDesktopCloseHandler(CloseFromDesktop);

  const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'Q', kCmdQuit}};
  HACCEL accel = CreateAcceleratorTableW(keys, 1);
  MSG msg = {};
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    // A translated Ctrl+Q becomes WM_COMMAND with kCmdQuit and is not dispatched again.
    if (!TranslateAcceleratorW(g_hwndMain, accel, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  DestroyAcceleratorTable(accel);
  // GetMessageW returned zero on WM_QUIT, so wParam holds the code given to PostQuitMessage, here
  // 0.
  return static_cast<int>(msg.wParam);
}

}  // namespace

int main(int argc, char** argv) { return QxRun(argc, argv, DemoWinMain); }
