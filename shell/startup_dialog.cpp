// The start-up dialog and the disclaimer choice file.
#include "shell/startup_dialog.h"

#include "navigation/statefile.h"
#include "platform/shell.h"
#include "resources/resource_ids.h"
#include "common/globals.h"

namespace {
// The choice is kept in this state file: WriteDisclaimerChoice stores "2" when "agree forever" was
// picked and "1" for a plain agree.
const wchar_t kChoiceFile[] = L"Dispref.001";
// This is the longest choice text kept. ReadDisclaimerChoice cuts any longer content down to this
// many characters.
constexpr size_t kChoiceMax = 7;
constexpr int kIdPicture = 1007;
constexpr int kIdEnter = 1002;
constexpr int kIdText = 1006;
constexpr int kIdAgree = 1008;
constexpr int kIdAgreeForever = 1009;
constexpr int kIdExit = 1010;

void CouldNotOpen() { MessageBoxW(nullptr, L"Could not open file.", L"", MB_OK); }

void Finish(HWND dlg) {
  ShowWindow(g_hwndMain, SW_SHOW);
  EndDialog(dlg, kIdEnter);
}

void ShowDisclaimer(HWND dlg) {
  ShowWindow(GetDlgItem(dlg, kIdPicture), SW_HIDE);
  SetDlgItemTextW(dlg, kIdText, kDisclaimerText);
  SetDlgItemTextW(dlg, kIdEnter, L"Done");
  // Agree starts checked among the three buttons 1008 to 1010, so pressing Done without changing
  // anything stores the plain-agree choice "1".
  CheckRadioButton(dlg, kIdAgree, kIdExit, kIdAgree);
  for (int id : {kIdText, kIdAgree, kIdAgreeForever, kIdExit}) ShowWindow(GetDlgItem(dlg, id), SW_SHOW);
  SetFocus(GetDlgItem(dlg, kIdText));
}

void OnEnterOrDone(HWND dlg) {
  // The picture is visible only before the first press, because ShowDisclaimer hides it. That
  // visibility tells "Enter Product" apart from the disclaimer's "Done".
  if (IsWindowVisible(GetDlgItem(dlg, kIdPicture))) {
    std::string choice;
    // Without a readable choice the user has not agreed to anything yet, so the disclaimer is
    // shown: the program goes on either way.
    if (!ReadDisclaimerChoice(&choice) || choice == "1") {
      ShowDisclaimer(dlg);
      return;
    }
    Finish(dlg);
    return;
  }
  if (IsDlgButtonChecked(dlg, kIdExit) == BST_CHECKED) {
    // The main window stays hidden here; the Exit command is queued to it rather than handled
    // inside this dialog procedure.
    PostMessageW(g_hwndMain, WM_COMMAND, kCmdExit, 0);
    EndDialog(dlg, kIdEnter);
    return;
  }
  WriteDisclaimerChoice(IsDlgButtonChecked(dlg, kIdAgreeForever) == BST_CHECKED ? "2" : "1");
  Finish(dlg);
}

INT_PTR OnColour(HWND control, HDC dc) {
  int id = GetDlgCtrlID(control);
  // Only the Enter button and the text control get black text on an opaque white background.
  // Returning FALSE leaves every other control with the default colours.
  if (id != kIdEnter && id != kIdText) return FALSE;
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  return INT_PTR(GetSysColorBrush(COLOR_STATIC));
}
}  // namespace

bool ReadDisclaimerChoice(std::string* choice) {
  choice->clear();
  if (!ReadStateFile(kChoiceFile, choice)) {
    CouldNotOpen();
    return false;
  }
  // The file's bytes are taken as a zero-terminated text.
  size_t nul = choice->find('\0');
  // For example, the bytes "2\0xyz" become "2". The 7-character cut below applies after this step.
  if (nul != std::string::npos) choice->resize(nul);
  if (choice->size() > kChoiceMax) choice->resize(kChoiceMax);
  return true;
}

void WriteDisclaimerChoice(const char* choice) {
  if (!ReplaceStateFile(kChoiceFile, choice, true)) CouldNotOpen();
}

INT_PTR StartupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowTextW(dlg, L"Quellix");
      return TRUE;
    case WM_PAINT:
      // Every paint hides the input-panel button again.
      SHFullScreen(dlg, SHFS_HIDESIPBUTTON);
      return FALSE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      return OnColour(HWND(lp), HDC(wp));
    case WM_COMMAND:
      // Only clicks of the Enter/Done button are handled; every other command falls through to the
      // default dialog handling.
      if (LOWORD(wp) == kIdEnter && HIWORD(wp) == BN_CLICKED) {
        OnEnterOrDone(dlg);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
