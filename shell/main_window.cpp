// The main window procedure and its controls.
#include "shell/main_window.h"

#include <cwchar>
#include <iterator>

#include "appendix/appendix.h"
#include "appendix/browser.h"
#include "appendix/bibliography.h"
#include "appendix/panels.h"
#include "browse/lookup.h"
#include "browse/system_browser.h"
#include "find/search_window.h"
#include "monograph/monograph.h"
#include "print/print.h"
#include "navigation/replay.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/shell.h"
#include "resources/resource_ids.h"
#include "shell/features.h"
#include "common/globals.h"

namespace {
// Image list for the More rows, made by FillMoreList and destroyed in OnDestroy. Image n is the
// icon of kMoreRows[n].
HIMAGELIST g_hMoreImages;

// One row of the More list view. A row's index in kMoreRows is also its list item index and its
// image index, and OpenMoreRow uses the clicked item index to pick the row back out of the table.
struct MoreRow {
  const wchar_t* text;
  UINT bitmap;
  const char* code;
  int testNo;
  void (*open)(HWND main);
  bool panels = false;  // the panels window is made afresh
};
// The More list: row text (also the heading), icon, place code and testNo on opening, and the
// window it opens.
const MoreRow kMoreRows[] = {
    {L"Lab or Diagnostic Test (by System)", IDB_MORE_SYSTEM, "S", -1, [](HWND h) { OpenSystemBrowser(h, 0, 0, 0); }},
    {L"Guidelines for Age-Specific Communication", IDB_MORE_AGE, "D", 0, [](HWND h) { OpenAppendixD(h, 0, -1); }},
    {L"Natural Products (Effects on Tests)", IDB_MORE_NATURAL, "E", 0, [](HWND h) { OpenAppendixE(h, 0, -1); }},
    {L"Nursing Diagnoses (Assoc. w/ Tests)", IDB_MORE_NURSING, "C", 0, [](HWND h) { OpenAppendixC(h, 0); }},
    {L"Organ/Disease Panels", IDB_MORE_PANELS, "B", -1, [](HWND h) { OpenPanels(h, -1); }, true},
    {L"Patient Prep for Tests", IDB_MORE_PREP, "A", 0, [](HWND h) { OpenAppendixA(h, 0, -1); }},
    {L"Standard Precautions (CDC Isolation Precautions)", IDB_MORE_PRECAUTIONS, "F", 0,
     [](HWND h) { OpenAppendixF(h, 0, -1); }},
    {L"Bibliography", IDB_MORE_BIBLIOGRAPHY, "G", 0, [](HWND h) { OpenBibliography(h, 0); }},
};

// One tab of the strip. `number` is the value stored in g_nTab and passed to ResetTrail, and the
// tab paints as selected when it equals g_nTab.
struct Tab {
  const wchar_t* text;
  RECT rect;  // a tap counts strictly inside it
  int number;
  UINT command;
  bool resetsTrail;  // choosing the tab starts the trail afresh
};
// Painted in this order, and hit-tested in it.
const Tab kTabs[] = {
    {L"Test Name", {85, kTabTop, 160, kTabBottom}, 3, kCmdTestName, true},
    {L"More", {165, kTabTop, 237, kTabBottom}, 2, kCmdMore, false},
    {L"Main Index", {3, kTabTop, 80, kTabBottom}, 1, kCmdMainIndex, true},
};

// Looks the list up by id on every call, so it yields null before CreateMainControls has made it.
HWND MoreList() { return GetDlgItem(g_hwndMain, kIdMoreList); }

void Invalidate(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// The slot is always null afterwards, even when the window was already gone, so later
// null-and-IsWindow checks on the global see no window.
void DestroyIfAlive(HWND* hwnd) {
  if (*hwnd && IsWindow(*hwnd)) DestroyWindow(*hwnd);
  *hwnd = nullptr;
}

// Only hides the control, leaving it in place to be shown again; a missing or destroyed parent is
// ignored.
void HideControl(HWND parent, int id) {
  if (!parent || !IsWindow(parent)) return;
  HWND child = GetDlgItem(parent, id);
  if (child) ShowWindow(child, SW_HIDE);
}

// g_hwndMain must be set first because CreateMainControls, MoreList and the commands all reach the
// window through it. The bold font is the normal LOGFONT with only the weight raised, so both
// share face and height.
LRESULT OnCreate(HWND hwnd) {
  g_hwndMain = hwnd;
  CreateMainControls(hwnd);
  LOGFONTW lf = {};
  lf.lfHeight = 17;
  wcscpy(lf.lfFaceName, L"Palatino Linotype");
  g_hFontNormal = CreateFontIndirectW(&lf);
  lf.lfWeight = FW_SEMIBOLD;
  g_hFontBold = CreateFontIndirectW(&lf);
  g_hPenRule = CreatePen(PS_SOLID, 1, RGB(0, 75, 151));
  // The More list is created with WS_VISIBLE, so it has to be hidden here.
  ShowWindow(MoreList(), SW_HIDE);
  // Sent with notification code 0, which passes OnCommand's `code != 0` guard, so the window opens
  // on the Main Index tab with the lookup list shown.
  SendMessageW(hwnd, WM_COMMAND, kCmdMainIndex, 0);
  return 0;
}

// Releases the GDI objects made in OnCreate and the More image list, and nulls their handles.
// PostQuitMessage then ends the message loop.
void OnDestroy() {
  DeleteObject(g_hPenRule);
  DeleteObject(g_hFontBold);
  DeleteObject(g_hFontNormal);
  g_hPenRule = nullptr;
  g_hFontBold = g_hFontNormal = nullptr;
  if (g_hMoreImages) ImageList_Destroy(g_hMoreImages);
  g_hMoreImages = nullptr;
  PostQuitMessage(0);
}

// Draws the outline with a hollow brush, then fills the same rectangle and centres the label in
// it. Text is white while the tabs are hidden (matching the white fill), dark for the selected
// tab, and muted for the others.
void PaintTab(HDC dc, const Tab& tab, HPEN pen, HBRUSH brush) {
  HGDIOBJ oldPen = SelectObject(dc, pen);
  RECT rc = tab.rect;
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
  SelectObject(dc, oldBrush);
  FillRect(dc, &rc, brush);
  SetBkMode(dc, TRANSPARENT);
  COLORREF text = g_bTabsHidden ? RGB(255, 255, 255) : tab.number == g_nTab ? RGB(22, 41, 97) : RGB(96, 107, 149);
  SetTextColor(dc, text);
  DrawTextW(dc, tab.text, -1, &rc, DT_CENTER | DT_VCENTER);
  SelectObject(dc, oldPen);
}

// Pen and brushes are made per paint. While g_bTabsHidden is set they are all white, so the tabs
// vanish against the white background.
void OnPaint(HWND hwnd) {
  HPEN tabPen;
  HBRUSH selected, other;
  if (g_bTabsHidden) {
    tabPen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
    selected = CreateSolidBrush(RGB(255, 255, 255));
    other = CreateSolidBrush(RGB(255, 255, 255));
  } else {
    tabPen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    selected = CreateSolidBrush(kLightBandColour);
    other = CreateSolidBrush(kBandColour);
  }
  HBRUSH heading = CreateSolidBrush(kHeadingColour);

  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  RECT client;
  GetClientRect(hwnd, &client);
  for (const Tab& tab : kTabs) {
    PaintTab(dc, tab, tabPen, tab.number == g_nTab ? selected : other);
  }

  // The band is 22 pixels for headings up to 35 characters, else 37 and wrapped. For example, "Lab
  // or Diagnostic Test (by System)" has 34 characters and gets one line, while "Standard
  // Precautions (CDC Isolation Precautions)" has 48 and gets two.
  bool oneLine = wcslen(g_szHeading) <= kHeadingOneLineMax;
  RECT band = {0, 0, client.right, oneLine ? 22 : 37};
  FillRect(dc, &band, heading);
  band.left = 2;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextW(dc, g_szHeading, -1, &band, oneLine ? (DT_VCENTER | DT_WORDBREAK) : DT_WORDBREAK);

  HGDIOBJ oldPen = SelectObject(dc, g_hPenRule);
  MoveToEx(dc, 0, kRuleY, nullptr);
  LineTo(dc, client.right, kRuleY);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);

  // Deleted only after EndPaint, once nothing selects them any more.
  DeleteObject(tabPen);
  DeleteObject(selected);
  DeleteObject(other);
  DeleteObject(heading);
  // Hides the input panel button again on every repaint.
  SHFullScreen(hwnd, SHFS_HIDESIPBUTTON);
}

// Tabs are hit-tested only while shown, and the first tab in kTabs containing the point wins. A
// click anywhere, tab or not, then closes the drop-down lists and the lookup's sub lists.
void OnLButtonDown(HWND hwnd, int x, int y) {
  if (!g_bTabsHidden) {
    for (const Tab& tab : kTabs) {
      // The comparison is strict: x = 85 is Test Name's left edge and hits nothing, while x = 86,
      // y = 30 hits it.
      if (x <= tab.rect.left || x >= tab.rect.right || y <= tab.rect.top || y >= tab.rect.bottom) continue;
      if (tab.resetsTrail) ResetTrail(tab.number);
      g_nTab = tab.number;
      SendMessageW(hwnd, WM_COMMAND, tab.command, 0);
      Invalidate(hwnd);
      break;
    }
  }
  // The drop-down lists of the window shown: the category lists of the browsers, the section list.
  HideControl(g_hwndContent, kIdCategoryList);
  HideControl(g_hwndContent, kIdSubItemList);
  HideControl(g_hwndMonograph, kIdSectionList);
  // Closing the lookup's sub list or detail list puts the place back on the Main Index tab ("M",
  // major 1).
  if (g_hwndSubList && IsWindow(g_hwndSubList)) {
    SetPlaceCode("M");
    CurrentPlace.major = 1;
    DestroyIfAlive(&g_hwndSubList);
  }
  if (g_hwndDetailList && IsWindowVisible(g_hwndDetailList)) {
    SetPlaceCode("M");
    CurrentPlace.major = 1;
    ShowWindow(g_hwndDetailList, SW_HIDE);
  }
}

// Rows outside the table are ignored. The last trail entry is replaced by "M", major 2, minor row,
// so that Back returns to the More list with that row. CurrentPlace is then set up for the window
// the row opens. For example, row 4 gives code "B", testNo -1, g_bCreatePanels set, and
// OpenPanels(h, -1).
void OpenMoreRow(HWND hwnd, int row) {
  if (row < 0 || row >= int(std::size(kMoreRows))) return;
  const MoreRow& r = kMoreRows[row];
  g_bTabsHidden = 1;
  Invalidate(hwnd);
  ShowWindow(MoreList(), SW_HIDE);
  SetToolbarButton(kCmdBack, true);

  {
    TrailEdit edit;  // the base entry is replaced, never removed
    PopLastEntry();
    SetPlaceCode("M");
    CurrentPlace.major = 2;
    CurrentPlace.minor = row;
    AppendPlace();
  }
  // From here on, CurrentPlace describes the window about to open, not the More list.
  CurrentPlace.major = 0;
  CurrentPlace.minor = 0;
  CurrentPlace.testNo = r.testNo;
  if (r.panels) g_bCreatePanels = 1;
  SetPlaceCode(r.code);
  // wcsncpy leaves no terminator when the text fills the limit, so one is written explicitly.
  wcsncpy(g_szHeading, r.text, kHeadingMax - 1);
  g_szHeading[kHeadingMax - 1] = 0;

  r.open(hwnd);
  Invalidate(hwnd);
}

LRESULT OnNotify(HWND hwnd, const NMHDR* hdr) {
  // Only clicks on the More list count; iItem is -1 when the click falls below the last row.
  if (hdr && hdr->idFrom == UINT_PTR(kIdMoreList) && hdr->code == NM_CLICK) {
    const NMLISTVIEW* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
    if (lv->iItem != -1) OpenMoreRow(hwnd, lv->iItem);
  }
  return 0;
}

// Steps the selection of a list box of the browse window by delta (the ends are the list
// box's to handle: Down past the last row and Up from no selection hand it an index out of range).
void StepContentList(int id, int delta) {
  HWND list = GetDlgItem(g_hwndContent, id);
  if (!list || !IsWindowVisible(list)) return;
  int current = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
  int next = current + delta;
  // Up on the first row would give -1, which clears a list box's selection; clamping keeps row 0
  // selected.
  if (delta < 0 && current == 0) next = 0;
  SendMessageW(list, LB_SETCURSEL, WPARAM(next), 0);
}

// The list to step is chosen by the heading text, which OpenMoreRow copies from kMoreRows.
// Renaming those rows therefore stops the arrow keys here.
void OnKeyDown(WPARAM key) {
  if (key != VK_DOWN && key != VK_UP) return;
  if (!g_hwndContent || !IsWindow(g_hwndContent)) return;
  int delta = key == VK_DOWN ? 1 : -1;
  if (wcscmp(g_szHeading, L"Lab or Diagnostic Test (by System)") == 0 && IsWindowVisible(g_hwndContent))
    StepContentList(1000, delta);
  if (wcscmp(g_szHeading, L"Organ/Disease Panels") == 0) StepContentList(101, delta);
}

// Shows the lookup window with the list of the current tab at its remembered page and row.
void ShowLookupList(HWND hwnd, int top, int row) {
  // An existing lookup window is reused. The scroll range becomes 1 to g_nIndexLength at position
  // top, a thumb-track message lets the lookup window scroll itself there, and `row` is then
  // selected and focused. A new window, by contrast, gets no remembered position here.
  if (g_hwndLookup && IsWindow(g_hwndLookup)) {
    ShowWindow(g_hwndLookup, SW_SHOW);
    HWND scroll = GetDlgItem(g_hwndLookup, kIdLookupScroll);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 1;
    si.nMax = g_nIndexLength;
    si.nPage = 11;
    si.nPos = top;
    if (scroll) SetScrollInfo(scroll, SB_CTL, &si, TRUE);
    SendMessageW(g_hwndLookup, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, top), LPARAM(scroll));
    HWND list = GetDlgItem(g_hwndLookup, kIdLookupList);
    if (list) {
      SetFocus(list);
      LVITEMW item = {};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item));
    }
    SearchFromLookupBox(g_hwndLookup);
  } else {
    OpenLookupWindow(hwnd);
  }
}

// Home closes the sub lists without changing the place. It forces the panels to be recreated and
// destroys the monograph and browse windows. While the lookup list is visible it stops there,
// leaving the heading and the More list as they are.
void Home(HWND hwnd) {
  if (g_hwndSubList && IsWindow(g_hwndSubList)) DestroyIfAlive(&g_hwndSubList);
  if (g_hwndDetailList && IsWindowVisible(g_hwndDetailList)) ShowWindow(g_hwndDetailList, SW_HIDE);
  g_bCreatePanels = 1;
  DestroyIfAlive(&g_hwndMonograph);
  DestroyIfAlive(&g_hwndContent);
  if (g_hwndLookup && IsWindowVisible(g_hwndLookup)) return;
  SetToolbarButton(kCmdBack, false);
  wcscpy(g_szHeading, L"Quellix");
  ShowWindow(MoreList(), SW_SHOW);
  Invalidate(hwnd);
  GoHome();
}

// The trail is saved before any window is destroyed. DestroyWindow on the main window then leads
// to WM_DESTROY and OnDestroy.
void Exit(HWND hwnd) {
  SaveTrailOnExit();
  DestroyIfAlive(&g_hwndMonograph);
  DestroyIfAlive(&g_hwndContent);
  DestroyIfAlive(&g_hwndLookup);
  DestroyWindow(hwnd);
}

LRESULT OnCommand(HWND hwnd, WPARAM wp, LPARAM lp) {
  int id = LOWORD(wp);
  int code = HIWORD(wp);
  switch (id) {
    // WM_CLOSE is not handled by MainWndProc, so DefWindowProc destroys the window directly
    // without passing through Exit.
    case kCmdCtrlQ:
      SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, LPARAM(hwnd));
      SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case kCmdBack:
      // Back over the search window closes it: the place under it is still on screen.
      if (CloseSearchWindow()) return 0;
      GoBack(0);
      return 0;
    case kCmdHome:
      CloseSearchWindow();
      Home(hwnd);
      return 0;
    case kCmdSearch:
      OpenSearchWindow(hwnd);
      return 0;
    case kCmdPrint:
    case kCmdPrintAll:
      PrintCommand(hwnd, id == kCmdPrintAll);
      return 0;
    case kCmdHistory:
      CloseSearchWindow();
      SetToolbarButton(kCmdBack, true);
      OpenHistoryWindow(hwnd);
      return 0;
    case kCmdExit:
      Exit(hwnd);
      return 0;
    // Tab commands act only with notification code 0, as sent by taps and OnCreate; other codes
    // fall through to DefWindowProc. g_nIndexLength becomes the scroll range's upper end in
    // ShowLookupList.
    case kCmdMainIndex:
      if (code != 0) break;
      SetPlaceCode("M");
      CurrentPlace.major = 1;
      CurrentPlace.testNo = -1;
      g_nIndexLength = 4711;
      g_nTab = 1;
      ShowWindow(MoreList(), SW_HIDE);
      ShowLookupList(hwnd, g_nTopMainIndex, g_nRowMainIndex);
      return 0;
    case kCmdTestName:
      if (code != 0) break;
      SetPlaceCode("M");
      CurrentPlace.major = 3;
      g_nIndexLength = 1355;
      g_nTab = 3;
      ShowWindow(MoreList(), SW_HIDE);
      ShowLookupList(hwnd, g_nTopTestName, g_nRowTestName);
      return 0;
    case kCmdMore:
      if (code != 0) break;
      SetPlaceCode("M");
      CurrentPlace.major = 2;
      ResetTrail(2);
      g_nTab = 2;
      SetFocus(MoreList());
      // The lookup window is hidden rather than destroyed, so ShowLookupList can show it again at
      // its position.
      if (g_hwndLookup && IsWindow(g_hwndLookup)) ShowWindow(g_hwndLookup, SW_HIDE);
      ShowWindow(MoreList(), SW_SHOW);
      return 0;
    case kCmdLegend: {
      // The dialog runs modally from its resource template; nothing opens when the resource is
      // missing.
      HRSRC res = FindResourceW(g_hInst, MAKEINTRESOURCE(IDD_INFORMATION), RT_DIALOG);
      HGLOBAL tmpl = res ? LoadResource(g_hInst, res) : nullptr;
      if (tmpl)
        DialogBoxIndirectParamW(g_hInst, LPCDLGTEMPLATEW(LockResource(tmpl)), hwnd, InformationDlgProc, 0);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, WM_COMMAND, wp, lp);
}
}  // namespace

BOOL RegisterMainClass(HINSTANCE inst, LPCWSTR className) {
  WNDCLASSW wc = {};
  // Horizontal or vertical resizing repaints the whole client area.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = inst;
  wc.hIcon = LoadIconW(inst, MAKEINTRESOURCE(IDI_APPICON));
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = className;
  return RegisterClassW(&wc) != 0;
}

// Back starts indeterminate until SetToolbarButton enables it. The toolbar is pinned to the
// bottom, 110 pixels short of full width. The More list starts at y 46, below the tab strip, and
// its height h - htb - 59 ends it 13 pixels above the toolbar.
void CreateMainControls(HWND hwnd) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  const TBBUTTON buttons[] = {
      {0, kCmdBack, TBSTATE_INDETERMINATE, TBSTYLE_BUTTON, 0, 0},
      {1, kCmdHome, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
      {2, kCmdHistory, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
      {3, kCmdExit, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
      {4, kCmdLegend, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
  };
  g_hwndToolbar = CreateToolbarEx(hwnd, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_TRANSPARENT |
                                            CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER,
                                  kIdToolbar, 5, g_hInst, IDB_TOOLBAR, buttons, int(std::size(buttons)), 18, 18, 18,
                                  18, sizeof(TBBUTTON));
  SendMessageW(g_hwndToolbar, TB_SETBUTTONSIZE, 0, MAKELONG(18, 18));
  static const wchar_t* const kTips[] = {L"Back", L"Home", L"History", L"Exit", L"Legend"};
  // Tip texts follow the order of the buttons.
  SendMessageW(g_hwndToolbar, TB_SETTOOLTIPS, std::size(kTips), LPARAM(kTips));

  RECT tb, client;
  GetClientRect(g_hwndToolbar, &tb);
  GetClientRect(hwnd, &client);
  int htb = tb.bottom - tb.top;
  int w = client.right, h = client.bottom;
  MoveWindow(g_hwndToolbar, 0, h - htb, w - 110, htb, TRUE);

  HWND more = CreateWindowExW(0, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                                  LVS_SHOWSELALWAYS | LVS_ALIGNLEFT | LVS_NOSCROLL,
                              1, 46, w - 1, h - htb - 59, hwnd, HMENU(intptr_t(kIdMoreList)), g_hInst, nullptr);
  FillMoreList(more);
}

void FillMoreList(HWND list) {
  // Icons are added in table order, so image n belongs to row n.
  g_hMoreImages = ImageList_Create(25, 25, ILC_COLOR, 0, 3);
  for (const MoreRow& row : kMoreRows) {
    HBITMAP bmp = LoadBitmapW(g_hInst, MAKEINTRESOURCE(row.bitmap));
    ImageList_Add(g_hMoreImages, bmp, nullptr);
    // ImageList_Add copies the bitmap, so the loaded one can be freed straight away.
    DeleteObject(bmp);
  }
  LVCOLUMNW col = {};
  col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  col.fmt = LVCFMT_LEFT;
  col.cx = 225;
  col.pszText = const_cast<LPWSTR>(L"");
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, LPARAM(&col));
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(g_hMoreImages));
  SendMessageW(list, LVM_SETTEXTCOLOR, 0, LPARAM(RGB(0, 0, 156)));
  // Clearing the items first keeps a refill from duplicating rows.
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (int n = 0; n < int(std::size(kMoreRows)); n++) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = n;
    item.pszText = const_cast<LPWSTR>(kMoreRows[n].text);
    item.iImage = n;
    SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
  }
}

// Messages not listed here, WM_CLOSE included, go to DefWindowProc.
LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd);
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_NOTIFY: return OnNotify(hwnd, reinterpret_cast<const NMHDR*>(lp));
    case WM_KEYDOWN: OnKeyDown(wp); return 0;
    case WM_COMMAND: return OnCommand(hwnd, wp, lp);
    case WM_LBUTTONDOWN: OnLButtonDown(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
