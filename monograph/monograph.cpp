// The monograph window.
#include "monograph/monograph.h"

#include <cwchar>
#include <string>

#include "monograph/document.h"
#include "monograph/popups.h"
#include "navigation/sections.h"
#include "platform/commctrl.h"
#include "platform/htmlview.h"
#include "render/focus.h"
#include "resources/resource_ids.h"
#include "common/globals.h"

HWND g_hwndMonographView;
wchar_t g_szMonographTitle[kMonographTitleMax];
// Record number of the shown test, stored by OpenMonograph before it calls ShowMonograph.
int g_nMonographRecord;
// The name drawn in the section bar; a list pick replaces it only when the picked text fits here
// with its terminator, so otherwise the previous name stays.
wchar_t g_szSectionName[kSectionNameMax];

namespace {
const wchar_t kClassName[] = L"MONOGRAPH1";
constexpr int kTitleBarBottom = 20;
constexpr int kSectionBarBottom = 42;
// Where a tap counts on each bar, edges included: the title bar opens the whole title, the
// section bar the section list.
struct TapBand {
  unsigned left, top, right, bottom;
  bool Holds(unsigned x, unsigned y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
// The title tap covers x 2 to 240 and y 1 to 19 of the 0 to 20 title bar, and the section tap
// covers y 22 to 35 of the 20 to 42 section bar; taps at y 0, 20, 21 or 36 to 42, or right of x
// 240, do nothing.
constexpr TapBand kTitleTap{2, 1, 240, kTitleBarBottom - 1};
constexpr TapBand kSectionTap{2, kTitleBarBottom + 2, 240, 35};

HWND SectionList(HWND hwnd) { return GetDlgItem(hwnd, kIdSectionList); }

void OnCreate(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  // The section list starts hidden (no WS_VISIBLE) just under the section bar, which ends at 42;
  // OnLButtonDown shows it and OnSectionList hides it again, and LBS_NOTIFY is what makes it send
  // LBN_SELCHANGE.
  CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 2, 43, 218, 197, hwnd,
                  HMENU(intptr_t(kIdSectionList)), g_hInst, nullptr);
  g_hwndMonographView =
      CreateWindowExW(0, DISPLAYCLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 43, client.right,
                      client.bottom - 44, hwnd, HMENU(intptr_t(kIdMonographView)), g_hInst, nullptr);
  SendMessageW(g_hwndMonographView, WM_SETTEXT, 0, LPARAM(L""));
}

// Pop-ups opened over this child window are closed first, because the platform does not close them
// along with it (see AddPopup).
void OnDestroy(HWND hwnd) {
  ClosePopups(hwnd);
  FreeMonographRecord();
  if (g_hwndMonographView && IsWindow(g_hwndMonographView)) DestroyWindow(g_hwndMonographView);
  // Cleared so that later code does not reach a destroyed view through the shared handle.
  g_hwndMonographView = nullptr;
}

// The title as the title bar shows it: long titles are cut to 26 characters and "...".
std::wstring ShownTitle() {
  std::wstring title = g_szMonographTitle;
  // The test is >=, so a title of exactly 27 characters is also cut, to 26 characters plus "..."
  // (29 shown), while a title of 26 characters stays whole; OnLButtonDown uses the same bound.
  if (title.size() >= kTitleCutLength) title = title.substr(0, kTitleCutLength - 1) + L"...";
  return title;
}

void OnPaint(HWND hwnd) {
  HBITMAP arrow = LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_BAND_ARROW));
  HBRUSH titleBrush = CreateSolidBrush(kBandColour);
  HBRUSH sectionBrush = CreateSolidBrush(kLightBandColour);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  int w = client.right;
  HGDIOBJ oldPen = SelectObject(dc, g_hPenRule);

  // The section bar is drawn first in the current font, then the 21 by 21 arrow at its right end
  // from y 20, then the title bar in bold; TRANSPARENT lets the text sit on the filled bars.
  RECT bar = {0, kTitleBarBottom, w, kSectionBarBottom};
  FillRect(dc, &bar, sectionBrush);
  SetBkMode(dc, TRANSPARENT);
  RECT text = {2, kTitleBarBottom, w, kSectionBarBottom};
  DrawTextW(dc, g_szSectionName, -1, &text, DT_SINGLELINE | DT_VCENTER);

  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(mem, arrow);
  BitBlt(dc, w - 21, kTitleBarBottom, 21, 21, mem, 0, 0, SRCCOPY);
  // The arrow is selected out before DeleteDC, so the DeleteObject after EndPaint frees a bitmap
  // that no device context still holds.
  SelectObject(mem, oldBitmap);
  DeleteDC(mem);

  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  RECT titleBar = {0, 0, w, kTitleBarBottom};
  FillRect(dc, &titleBar, titleBrush);
  RECT titleText = {2, 0, w, kTitleBarBottom};
  std::wstring title = ShownTitle();
  DrawTextW(dc, title.c_str(), -1, &titleText, DT_SINGLELINE | DT_VCENTER);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  EndPaint(hwnd, &ps);

  DeleteObject(titleBrush);
  DeleteObject(sectionBrush);
  DeleteObject(arrow);
  InvalidateRect(g_hwndMain, nullptr, TRUE);
}

void OnLButtonDown(HWND hwnd, LPARAM lp) {
  // LOWORD and HIWORD give the coordinates as unsigned 16-bit values, which the unsigned TapBand
  // bounds compare directly.
  unsigned x = LOWORD(lp), y = HIWORD(lp);
  if (kTitleTap.Holds(x, y)) {
    ShowWindow(SectionList(hwnd), SW_HIDE);
    // The full title is only worth showing when the bar cut it, which happens from kTitleCutLength
    // characters on, the same bound ShownTitle uses.
    if (wcslen(g_szMonographTitle) >= kTitleCutLength) MessageBoxW(hwnd, g_szMonographTitle, L"", MB_OK);
    FocusFirstChild(g_hwndMonographView);
  } else if (kSectionTap.Holds(x, y)) {
    ShowWindow(SectionList(hwnd), SW_SHOW);
    // The list takes the focus so that losing it later (LBN_KILLFOCUS) hides it again.
    SetFocus(SectionList(hwnd));
  }
}

void OnSectionList(HWND hwnd, int code) {
  HWND list = SectionList(hwnd);
  if (code == LBN_KILLFOCUS) {
    ShowWindow(list, SW_HIDE);
  } else if (code == LBN_SELCHANGE) {
    // The list is hidden before anything else, so a row that maps to no section (SectionOfRow
    // returns 0) still closes it.
    ShowWindow(list, SW_HIDE);
    int row = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
    int section = SectionOfRow(row);
    if (section == 0) return;
    wchar_t name[kSectionNameMax + 64] = {};
    // Text of kSectionNameMax (52) characters or more would not fit g_szSectionName with its
    // terminator, so the copy is skipped and the bar keeps the old name, while the section is
    // still shown.
    if (SendMessageW(list, LB_GETTEXTLEN, WPARAM(row), 0) < LRESULT(kSectionNameMax)) {
      SendMessageW(list, LB_GETTEXT, WPARAM(row), LPARAM(name));
      wcscpy(g_szSectionName, name);
    }
    // The view is emptied and given the page start before AddSectionText adds the section;
    // currentSection changes after that, and the repaint draws the new name in the section bar.
    SendMessageW(g_hwndMonographView, WM_SETTEXT, 0, LPARAM(L""));
    SendMessageW(g_hwndMonographView, DTM_ADDTEXTW, FALSE, LPARAM(L"<html><body>"));
    AddSectionText(section);
    currentSection = section;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

// The value of a link target read as the runtime's atoi does: leading blanks, a sign, digits.
long TargetNumber(const wchar_t* target) {
  while (*target == L' ' || (*target >= L'\t' && *target <= L'\r')) target++;
  bool negative = false;
  if (*target == L'+' || *target == L'-') negative = (*target++ == L'-');
  long value = 0;
  // Clamping at 100000 keeps value * 10 from overflowing on a long run of digits. For example, "
  // 12" gives 12, "-3" gives -3, "7a" gives 7, and a figure name such as "IDBM_T1" gives 0.
  for (; *target >= L'0' && *target <= L'9'; target++) {
    value = value * 10 + (*target - L'0');
    if (value > 100000) value = 100000;  // far beyond every table number
  }
  return negative ? -value : value;
}

void OnHotspot(HWND hwnd, const NM_HTMLVIEW* note) {
  // A hotspot with no target is read as an empty string, which matches no figure and reads as 0.
  const wchar_t* target = note->szTarget ? note->szTarget : L"";
  // The names IDBM_T1 to IDBM_T9 are built and compared exactly, so "IDBM_T10" or "idbm_t1" opens
  // no figure.
  for (int k = 1; k <= 9; k++) {
    wchar_t figure[16];
    swprintf(figure, 16, L"IDBM_T%d", k);
    if (wcscmp(target, figure) != 0) continue;
    ShowFigure(hwnd, figure);
    break;
  }
  // Every target is also read as a number, but a figure name reads as 0, so a target opens at most
  // one of a figure or a table, and only 1 to kTableLinkMax opens a table.
  long n = TargetNumber(target);
  if (n >= 1 && n <= kTableLinkMax) OpenTableWindow(hwnd, int(n));
}

void OnInlineImage(const NM_HTMLVIEW* note) {
  INLINEIMAGEINFO info = {};
  info.dwCookie = note->dwCookie;
  info.iOrigHeight = 12;
  info.iOrigWidth = 12;
  // Every inline image the view asks for gets the same 12 by 12 sub-index icon, matched to the
  // request by its cookie; bOwnBitmap passes the bitmap to the view, so it is not deleted here.
  info.hbm = LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_ICON_SUBINDEX));
  info.bOwnBitmap = TRUE;
  SendMessageW(g_hwndMonographView, DTM_SETIMAGE, 0, LPARAM(&info));
}

LRESULT OnNotify(HWND hwnd, const NMHDR* hdr) {
  if (!hdr) return 0;
  // Notifications that reach here are read as NM_HTMLVIEW, but only the hotspot and inline-image
  // codes use the extra fields; every notification returns 0.
  const NM_HTMLVIEW* note = reinterpret_cast<const NM_HTMLVIEW*>(hdr);
  if (hdr->code == NM_HOTSPOT) OnHotspot(hwnd, note);
  else if (hdr->code == NM_INLINE_IMAGE) OnInlineImage(note);
  return 0;
}
}  // namespace

LRESULT MonographWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_DESTROY: OnDestroy(hwnd); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(hwnd, lp); return 0;
    case WM_COMMAND:
      // Only commands from the section list are handled here; all other commands fall through to
      // DefWindowProcW.
      if (LOWORD(wp) == kIdSectionList) {
        OnSectionList(hwnd, HIWORD(wp));
        return 0;
      }
      break;
    case WM_NOTIFY: return OnNotify(hwnd, reinterpret_cast<const NMHDR*>(lp));
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void OpenMonograph(HWND parent, int record, const wchar_t* title) {
  RegisterWindowClass(kClassName, MonographWndProc);

  RECT parentRect = {}, toolbarRect = {};
  GetClientRect(parent, &parentRect);
  GetClientRect(g_hwndToolbar, &toolbarRect);
  // An existing window is reused: its pop-ups are closed and its view is emptied, and its size and
  // section list stay as they were.
  if (g_hwndMonograph && IsWindow(g_hwndMonograph)) {
    // The figures and tables of the test shown before go with it (Back, History, a new lookup).
    ClosePopups(g_hwndMonograph);
    SendMessageW(g_hwndMonographView, WM_SETTEXT, 0, LPARAM(L""));
  } else {
    // A new window sits at y 21 and is 18 pixels shorter than the parent's client height less the
    // toolbar's; for example, a parent of 268 with a toolbar of 26 gives 224.
    int h = parentRect.bottom - toolbarRect.bottom - 18;
    g_hwndMonograph = CreateWindowExW(0, kClassName, L"", WS_VISIBLE | WS_CHILD, 0, 21, parentRect.right, h, parent,
                                      nullptr, g_hInst, nullptr);
  }
  // When creation fails, nothing is stored and Back stays as it was.
  if (!g_hwndMonograph) return;
  // wcsncpy adds no terminator when the title fills kMonographTitleMax - 1 characters, so the last
  // element is zeroed; longer titles are cut to 257 characters, and a null title becomes empty.
  wcsncpy(g_szMonographTitle, title ? title : L"", kMonographTitleMax - 1);
  g_szMonographTitle[kMonographTitleMax - 1] = 0;
  g_nMonographRecord = record;
  // Back is enabled, and ShowMonograph runs last, once the title and record are stored.
  SetToolbarButton(kCmdBack, true);
  ShowMonograph();
}
