// WinMain and StartInstance.
#include "shell/startup.h"

#include <cwchar>

#include "content/content_path.h"
#include "content/error_boxes.h"
#include "navigation/replay.h"
#include "navigation/trail.h"
#include "platform/host.h"
#include "platform/htmlview.h"
#include "resources/resource_ids.h"
#include "common/globals.h"
#include "find/search_window.h"
#include "print/print.h"
#include "shell/main_window.h"
#include "shell/restore_entries.h"
#include "shell/startup_dialog.h"

namespace {
constexpr int kStringMax = 100;

// Ctrl+F (search) and Ctrl+P (print; with Shift, every section of the monograph) work whichever
// window has the keyboard: they go to the main window as its commands.
bool ProgramKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  int command = 0;
  if (msg.wParam == 'F' && !shift) command = kCmdSearch;
  else if (msg.wParam == 'P') command = shift ? kCmdPrintAll : kCmdPrint;
  if (!command || !g_hwndMain || !IsWindow(g_hwndMain) || !IsWindowEnabled(g_hwndMain)) return false;
  SendMessageW(g_hwndMain, WM_COMMAND, WPARAM(command), 0);
  return true;
}
}

BOOL StartInstance(HINSTANCE inst) {
  g_hInst = inst;
  RegisterAppResources();
  wchar_t className[kStringMax + 1] = {};
  wchar_t title[kStringMax + 1] = {};
  LoadStringW(inst, IDS_CLASSNAME, className, kStringMax);
  LoadStringW(inst, IDS_TITLE, title, kStringMax);

  HWND running = FindWindowW(className, title);
  if (running) {
    // The lowest bit asks the platform to bring the window's owned windows forward too.
    SetForegroundWindow(HWND(uintptr_t(running) | 1));
    return FALSE;
  }

  RegisterMainClass(inst, className);
  g_hwndMain = CreateWindowExW(0, className, L"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, inst, nullptr);
  if (!g_hwndMain) return FALSE;
  wcscpy(g_szHeading, L"Quellix");
  ShowWindow(g_hwndMain, SW_HIDE);
  InitNavigationFiles();
  GoBack(1);
  SetWindowTextW(g_hwndMain, title);
  UpdateWindow(g_hwndMain);
  return TRUE;
}

int WinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
  // The --content DIR flag of the desktop host replaces the content folder rule.
  if (!QxGetOptions().contentDir.empty()) SetContentFolderOverride(QxGetOptions().contentDir);
  ShowContentErrorsInMessageBoxes();
  RegisterRestoreEntries();
  QxAddScriptCommand("search", SearchScriptCommand, true);
  QxAddScriptCommand("print", PrintScriptCommand);
  HMODULE htmlView = LoadLibraryW(L"htmlview.dll");
  InitHTMLControl(inst);
  if (!StartInstance(inst)) {
    FreeLibrary(htmlView);
    return 0;
  }
  HRSRC res = FindResourceW(inst, MAKEINTRESOURCE(IDD_STARTUP), RT_DIALOG);
  HGLOBAL tmpl = res ? LoadResource(inst, res) : nullptr;
  if (tmpl) DialogBoxIndirectParamW(inst, LPCDLGTEMPLATEW(LockResource(tmpl)), g_hwndMain, StartupDlgProc, 0);

  int code = RunMessageLoop(LoadAcceleratorsW(inst, MAKEINTRESOURCE(IDR_ACCELERATORS)));
  FreeLibrary(htmlView);
  return code;
}

int RunMessageLoop(HACCEL accel) {
  MSG msg = {};
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (ProgramKey(msg)) continue;
    // Accelerators are translated for the window the key message is addressed to.
    if (!TranslateAcceleratorW(msg.hwnd, accel, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return int(msg.wParam);
}
