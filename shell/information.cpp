// The Information dialog (the Legend button) with its three painted tabs, and the About window.
#include "shell/information.h"

#include <iterator>

#include "platform/shell.h"
#include "resources/resource_ids.h"
#include "common/globals.h"

// The selected tab, one of the kInfoTab states. PaintTabs compares each tab against it, and every
// WM_INITDIALOG resets it to the legend.
int g_nInfoTab = kInfoTabLegend;

namespace {
const wchar_t kAboutClass[] = L"Abt";
constexpr int kIdOk = 1004;
// The legend controls form one contiguous, inclusive range of ids, shown and hidden together by
// ShowLegend.
constexpr int kIdLegendFirst = 1013;
constexpr int kIdLegendLast = 1028;
constexpr int kIdHelpText = 1029;
constexpr int kIdAboutText = 105;
constexpr int kIdAboutOk = 106;

constexpr COLORREF kActiveText = RGB(22, 41, 97);
constexpr COLORREF kInactiveText = RGB(96, 107, 149);

// `rect` feeds Rectangle, FillRect and DrawTextW. `tapArea` is tested with inclusive bounds in
// OnDialogTap and is a little larger, so taps near a tab's edge still select it.
struct InfoTab {
  const wchar_t* name;
  RECT rect;      // painted outline and fill
  RECT tapArea;   // inclusive bounds of a stylus tap
  int state;
};
// Painted, and tested for taps, in this order.
const InfoTab kInfoTabs[] = {
    {L"About", {85, 2, 158, 19}, {79, 3, 161, 18}, kInfoTabAbout},
    {L"Help", {165, 2, 235, 19}, {164, 3, 239, 20}, kInfoTabHelp},
    {L"Icon Desc.", {4, 2, 78, 19}, {1, 3, 77, 20}, kInfoTabLegend},
};

// The About window's position on the screen, and its height below the dialog's.
constexpr int kAboutX = 1;
constexpr int kAboutY = 46;
// Example: a dialog client height of 300 gives an About window 263 high.
constexpr int kAboutHeightLess = 37;

// Set on WM_INITDIALOG and cleared on the dialog's WM_DESTROY; OnAboutDestroy uses it to end the
// dialog as well.
HWND g_hwndInfoDialog;
HWND g_hwndAbout;

void ShowLegend(HWND dlg, bool show) {
  for (int id = kIdLegendFirst; id <= kIdLegendLast; id++) ShowWindow(GetDlgItem(dlg, id), show ? SW_SHOW : SW_HIDE);
}

// Each tab gets its outline, then a fill over the same rect, then its label centred in bold. The
// GDI objects are made for this one paint; the old pen and font are put back before the objects
// are deleted. Each paint also hides the input panel button.
void PaintTabs(HWND dlg) {
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HBRUSH active = CreateSolidBrush(kLightBandColour);
  HBRUSH inactive = CreateSolidBrush(kBandColour);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  for (const InfoTab& tab : kInfoTabs) {
    bool on = tab.state == g_nInfoTab;
    RECT rc = tab.rect;
    // A hollow brush makes Rectangle draw only the 2-pixel outline; the fill colour comes from
    // FillRect with the active or inactive brush.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(dc, oldBrush);
    FillRect(dc, &rc, on ? active : inactive);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, on ? kActiveText : kInactiveText);
    DrawTextW(dc, tab.name, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  EndPaint(dlg, &ps);
  DeleteObject(pen);
  DeleteObject(active);
  DeleteObject(inactive);
  SHFullScreen(dlg, SHFS_HIDESIPBUTTON);
}

// The state is stored first, so the repaint requested at the end draws the new selection. About
// hides the legend and help text and opens the About popup; Help shows kSupportNotice; any other
// state shows the legend.
void SelectTab(HWND dlg, int state) {
  g_nInfoTab = state;
  HWND text = GetDlgItem(dlg, kIdHelpText);
  switch (state) {
    case kInfoTabAbout:
      ShowLegend(dlg, false);
      ShowWindow(text, SW_HIDE);
      OpenAboutWindow(dlg);
      break;
    case kInfoTabHelp:
      ShowLegend(dlg, false);
      SetWindowTextW(text, kSupportNotice);
      ShowWindow(text, SW_SHOW);
      break;
    default:
      ShowLegend(dlg, true);
      ShowWindow(text, SW_HIDE);
      break;
  }
  InvalidateRect(dlg, nullptr, TRUE);
}

// Takes client coordinates from WM_LBUTTONDOWN. The first tab whose tap area holds the point is
// selected; taps outside every tab do nothing.
void OnDialogTap(HWND dlg, int x, int y) {
  for (const InfoTab& tab : kInfoTabs) {
    const RECT& a = tab.tapArea;
    if (x >= a.left && x <= a.right && y >= a.top && y <= a.bottom) {
      SelectTab(dlg, tab.state);
      return;
    }
  }
}

// Only the OK button and the help text get black on white over the system static brush. FALSE lets
// every other control keep its default colours.
INT_PTR OnDialogColour(HWND control, HDC dc) {
  int id = GetDlgCtrlID(control);
  if (id != kIdOk && id != kIdHelpText) return FALSE;
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  return INT_PTR(GetSysColorBrush(COLOR_STATIC));
}

// A read-only, scrolling text fills the client width down to 32 pixels above the bottom; the OK
// button sits in that strip.
void OnAboutCreate(HWND hwnd) {
  SetWindowTextW(hwnd, L"Quellix");
  RECT rc;
  GetClientRect(hwnd, &rc);
  HWND text = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE, 4, 2,
                              234, rc.bottom - 32, hwnd, HMENU(intptr_t(kIdAboutText)), g_hInst, nullptr);
  CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_BORDER | BS_PUSHBUTTON, 177, rc.bottom - 27, 57, 22,
                  hwnd, HMENU(intptr_t(kIdAboutOk)), g_hInst, nullptr);
  SetWindowTextW(text, kAboutText);
}

// Closing the About window also ends the Information dialog with 0, so leaving About leaves the
// dialog too.
void OnAboutDestroy() {
  g_hwndAbout = nullptr;
  HWND dlg = g_hwndInfoDialog;
  if (dlg && IsWindow(dlg)) EndDialog(dlg, 0);
}

void OnAboutCommand(HWND hwnd, WPARAM wp) {
  int id = LOWORD(wp), code = HIWORD(wp);
  // Focus given to the text is taken back by the popup, so arrow keys reach OnAboutKey and scroll
  // the text.
  if (id == kIdAboutText && code == EN_SETFOCUS) SetFocus(hwnd);
  else if (id == kIdAboutOk && code == BN_CLICKED) DestroyWindow(hwnd);
}

// Up and Down scroll the text one line; other keys are ignored.
void OnAboutKey(HWND hwnd, WPARAM key) {
  if (key != VK_UP && key != VK_DOWN) return;
  SendMessageW(GetDlgItem(hwnd, kIdAboutText), EM_SCROLL, key == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0);
}

// Minimising the About window ends the program; the exit save is skipped on purpose, so the next
// start resumes from the trail as it stands.
void OnAboutMinimise(HWND hwnd) {
  DestroyWindow(hwnd);
  PostQuitMessage(0);
}
}  // namespace

INT_PTR InformationDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowTextW(dlg, L"Quellix");
      g_nInfoTab = kInfoTabLegend;
      g_hwndInfoDialog = dlg;
      return TRUE;
    case WM_PAINT: PaintTabs(dlg); return TRUE;
    case WM_LBUTTONDOWN: OnDialogTap(dlg, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: return OnDialogColour(HWND(lp), HDC(wp));
    case WM_COMMAND:
      if (LOWORD(wp) == kIdOk && HIWORD(wp) == BN_CLICKED) {
        EndDialog(dlg, kIdOk);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Closing the dialog also destroys an About window still open.
      if (g_hwndAbout && IsWindow(g_hwndAbout)) DestroyWindow(g_hwndAbout);
      g_hwndInfoDialog = nullptr;
      return FALSE;
  }
  return FALSE;
}

// Reuses and shows an existing About window. Otherwise it creates an owned popup at a fixed screen
// position, as wide as the dialog's client area and kAboutHeightLess shorter.
HWND OpenAboutWindow(HWND dlg) {
  RegisterWindowClass(kAboutClass, AboutWndProc);
  if (g_hwndAbout && IsWindow(g_hwndAbout)) {
    ShowWindow(g_hwndAbout, SW_SHOW);
    return g_hwndAbout;
  }
  RECT rc;
  GetClientRect(dlg, &rc);
  g_hwndAbout = CreateWindowExW(0, kAboutClass, nullptr, WS_POPUP | WS_VISIBLE, kAboutX, kAboutY, rc.right,
                                rc.bottom - kAboutHeightLess, dlg, nullptr, g_hInst, nullptr);
  return g_hwndAbout;
}

// Null when no About window exists or it has been destroyed.
HWND AboutWindow() { return g_hwndAbout && IsWindow(g_hwndAbout) ? g_hwndAbout : nullptr; }

LRESULT AboutWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnAboutCreate(hwnd); return 0;
    case WM_DESTROY: OnAboutDestroy(); return 0;
    case WM_KEYDOWN: OnAboutKey(hwnd, wp); return 0;
    case WM_COMMAND: OnAboutCommand(hwnd, wp); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before comparing with SC_MINIMIZE.
      if ((wp & 0xFFF0) == SC_MINIMIZE) {
        OnAboutMinimise(hwnd);
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    // Both the static and the edit text draw over the system static brush.
    case WM_CTLCOLOREDIT: return LRESULT(GetSysColorBrush(COLOR_STATIC));
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
