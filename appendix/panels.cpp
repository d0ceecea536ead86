// The organ/disease panels window.
#include "appendix/panels.h"

#include <cwchar>

#include "appendix/panel_text.h"
#include "browse/lookup_box.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "navigation/restore.h"
#include "navigation/trail.h"
#include "platform/shell.h"
#include "common/globals.h"

int g_bPanelsRaised;
// Row i of the list shows record g_panelRecords[i]. FillList fills this in row order and OnDestroy
// clears it.
std::vector<int> g_panelRecords;

namespace {
const wchar_t kClassName[] = L"ODWndClass";
const wchar_t kDatabase[] = L"QLXAppBOD.pdb";
constexpr int kTop = 21;
constexpr int kHeightLess = 18;    // besides the toolbar
constexpr int kLookupMax = 48;     // characters of the Lookup box that are searched
constexpr int kListLowerLess = 20, kListRaisedLess = 100;
constexpr int kLowerLess = 21, kRaisedLess = 105;  // label and box above the window's foot
constexpr int kTextX = 2, kTextY = 5;
// The keyboard button beside the Lookup box.
constexpr KeyboardButton kKeyboard = {20, 9, 104, {215, 225, 240, 245}, {215, 135, 240, 160}};
constexpr DWORD kTextStyle = WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE;

HWND g_hwndPanels;
HWND g_hwndPanelList;
HWND g_hwndPanelText;

HWND Box(HWND hwnd) { return GetDlgItem(hwnd, kIdLookupBox); }

FILE* OpenDatabase() {
  char path[kContentPathBuffer];
  BuildContentPath(kDatabase, path);
  return PdbOpen(path);
}

// Records are numbered from 1. A record that cannot be read, or the hidden one, gets no row, so
// row and record number can differ. If the database cannot be opened, the list stays empty.
void FillList(HWND list) {
  g_panelRecords.clear();
  FILE* db = OpenDatabase();
  if (!db) return;
  unsigned count = PdbRecordCount(db);
  for (unsigned r = 1; r <= count; r++) {
    PanelRecord panel;
    if (!ReadPanelRecord(db, int(r), &panel) || panel.number == kHiddenPanelNumber) continue;
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(CodePageToWideString(panel.name).c_str()));
    g_panelRecords.push_back(int(r));
  }
  PdbClose(db);
}

void ApplyLayout(HWND hwnd, bool raised) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = rc.right, h = rc.bottom;
  int y = h - (raised ? kRaisedLess : kLowerLess);
  auto moveList = [&] { MoveWindow(g_hwndPanelList, 0, 1, w - 1, h - (raised ? kListRaisedLess : kListLowerLess), TRUE); };
  // In the raised layout the list loses 100 pixels rather than 20. It is resized before the Lookup
  // box is placed when raising, and after it when lowering.
  if (raised) moveList();
  PlaceLookupBox(hwnd, y);
  if (!raised) moveList();
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

void Raise(HWND hwnd) {
  SHSipPreference(hwnd, SIP_UP);
  g_bPanelsRaised = 1;
  ApplyLayout(hwnd, true);
}

void Lower(HWND hwnd) {
  SHSipPreference(hwnd, SIP_DOWN);
  g_bPanelsRaised = 0;
  ApplyLayout(hwnd, false);
}

void ShowText(const std::wstring& text) {
  ShowWindow(g_hwndPanelList, SW_HIDE);
  ShowWindow(g_hwndPanelText, SW_SHOW);
  // The scroll bar is added only for texts over kPanelTextNoScrollMax characters. The style is set
  // again on each show, so a short text drops a bar left by a long one.
  DWORD style = kTextStyle | (text.size() > kPanelTextNoScrollMax ? WS_VSCROLL : 0);
  SetWindowLongW(g_hwndPanelText, GWL_STYLE, LONG(style));
  SetWindowTextW(g_hwndPanelText, text.c_str());
}

// Builds and shows the text of record r; nothing changes when its record cannot be read.
void ShowPanel(int r) {
  FILE* db = OpenDatabase();
  if (!db) return;
  PanelRecord panel;
  bool ok = ReadPanelRecord(db, r, &panel);
  std::string text;
  // The reader reuses the open database for each included test. The file must therefore stay open
  // until PanelText returns, and it is closed only after that.
  if (ok) text = PanelText(panel, [db](int n, PanelRecord* out) { return ReadPanelRecord(db, n, out); });
  PdbClose(db);
  // If the record cannot be read, the list stays shown and no text replaces it.
  if (ok) ShowText(CodePageToWideString(text));
}

void OnPanelChosen(HWND hwnd) {
  SHSipPreference(hwnd, SIP_DOWN);
  SetToolbarButton(kCmdBack, true);
  g_bPanelsRaised = 0;
  int row = int(SendMessageW(g_hwndPanelList, LB_GETCURSEL, 0, 0));
  // With no selection (-1), the place is left unchanged, although the input panel has already been
  // lowered.
  if (row < 0) return;
  CurrentPlace.major = row;
  CurrentPlace.minor = 0;
  ShowPanel(PanelRecordOfRow(row));
  // testNo is set to 0, not negative, so a restore through OpenPanels shows this panel again
  // instead of only the list.
  CurrentPlace.testNo = 0;
  AppendPlace();
}

void OnLookup(HWND hwnd) {
  wchar_t text[kLookupMax + 1] = {};
  // Only the first kLookupMax characters of the box are read and searched.
  GetWindowTextW(Box(hwnd), text, kLookupMax + 1);
  // LB_SELECTSTRING with -1 searches the whole list for the first item that begins with the text,
  // ignoring case. An empty box goes back to the first row.
  if (text[0]) SendMessageW(g_hwndPanelList, LB_SELECTSTRING, WPARAM(-1), LPARAM(text));
  else SendMessageW(g_hwndPanelList, LB_SETCURSEL, 0, 0);
  LRESULT row = SendMessageW(g_hwndPanelList, LB_GETCURSEL, 0, 0);
  if (row >= 0) SendMessageW(g_hwndPanelList, LB_SETTOPINDEX, WPARAM(row), 0);
}

void OnCommand(HWND hwnd, WPARAM wp) {
  int id = LOWORD(wp), code = HIWORD(wp);
  if (id == kIdPanelList && code == LBN_SELCHANGE) OnPanelChosen(hwnd);
  else if (id == kIdLookupBox && code == EN_SETFOCUS) Raise(hwnd);
  else if (id == kIdLookupBox && code == EN_KILLFOCUS) Lower(hwnd);
  else if (id == kIdLookupBox && code == EN_CHANGE) OnLookup(hwnd);
}

void OnTap(HWND hwnd, int x, int y) {
  if (InTapBand(kKeyboard.raiseTap, x, y)) {
    Raise(hwnd);
    SetFocus(Box(hwnd));
  } else if (InTapBand(kKeyboard.lowerTap, x, y)) {
    Lower(hwnd);
  }
}

void OnKeyDown(WPARAM key) {
  // Up and Down page the panel text only while it is shown; in the list view this handler ignores
  // them.
  if ((key != VK_UP && key != VK_DOWN) || !IsWindowVisible(g_hwndPanelText)) return;
  SendMessageW(g_hwndPanelText, EM_SCROLL, key == VK_UP ? SB_PAGEUP : SB_PAGEDOWN, 0);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  DrawKeyboardButton(dc, kKeyboard, rc.right, rc.bottom, g_bPanelsRaised);
  EndPaint(hwnd, &ps);
  // While raised, the input panel is asked up again after each paint.
  if (g_bPanelsRaised) SHSipPreference(hwnd, SIP_UP);
}

HWND Child(HWND hwnd, const wchar_t* cls, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowExW(0, cls, L"", WS_CHILD | style, x, y, w, h, hwnd, HMENU(intptr_t(id)), g_hInst, nullptr);
}

void OnCreate(HWND hwnd) {
  g_hwndPanels = hwnd;
  g_bPanelsRaised = 0;
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = rc.right, h = rc.bottom;
  g_hwndPanelList = Child(hwnd, L"LISTBOX", WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 1, w, h - kListLowerLess, kIdPanelList);
  SendMessageW(g_hwndPanelList, LB_RESETCONTENT, 0, 0);
  FillList(g_hwndPanelList);
  ShowWindow(g_hwndPanelList, SW_SHOW);
  g_hwndPanelText = Child(hwnd, L"EDIT", WS_VISIBLE | ES_READONLY | ES_MULTILINE, kTextX, kTextY, w - kTextX, h - kTextY,
                          kIdPanelText);
  ShowWindow(g_hwndPanelText, SW_HIDE);
  CreateLookupBox(hwnd, h - kLowerLess);
  // The first row starts selected and scrolled to the top.
  SendMessageW(g_hwndPanelList, LB_SETCURSEL, 0, 0);
  SendMessageW(g_hwndPanelList, LB_SETTOPINDEX, 0, 0);
}

void OnDestroy() {
  // The children are destroyed here and the handles cleared, so a later OpenPanels finds no live
  // window and creates a new one.
  if (g_hwndPanelText && IsWindow(g_hwndPanelText)) DestroyWindow(g_hwndPanelText);
  if (g_hwndPanelList && IsWindow(g_hwndPanelList)) DestroyWindow(g_hwndPanelList);
  g_hwndPanelText = g_hwndPanelList = g_hwndPanels = nullptr;
  g_panelRecords.clear();
}
}  // namespace

int PanelRecordOfRow(int row) {
  if (row >= 0 && size_t(row) < g_panelRecords.size()) return g_panelRecords[size_t(row)];
  // Used when the row lies outside the filled list. Rows 0 to 20 give records 1 to 21, and later
  // rows skip record 22: row 20 gives 21 and row 21 gives 23.
  return row <= int(kHiddenPanelNumber) - 2 ? row + 1 : row + 2;
}

HWND OpenPanels(HWND parent, int row) {
  // A live window is reused unless g_bCreatePanels asks for a new one. A reused window keeps its
  // list and only changes which view and row are shown.
  if (g_bCreatePanels || !g_hwndPanels || !IsWindow(g_hwndPanels)) {
    RegisterWindowClass(kClassName, PanelsWndProc);
    if (g_hwndPanels && IsWindow(g_hwndPanels)) DestroyWindow(g_hwndPanels);
    RECT main, toolbar = {};
    GetClientRect(parent, &main);
    if (g_hwndToolbar) GetClientRect(g_hwndToolbar, &toolbar);
    // The place is set to "B", major 0 and minor -1 before creation, so OnCreate and later
    // handlers start from that place.
    SetPlaceCode("B");
    CurrentPlace.minor = -1;
    CurrentPlace.major = 0;
    // The window sits kTop below the parent's top. Its height is the parent's less the toolbar's
    // height and kHeightLess.
    HWND hwnd = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, kTop, main.right,
                                main.bottom - toolbar.bottom - kHeightLess, parent, nullptr, g_hInst, nullptr);
    if (!hwnd) return nullptr;
    g_hwndContent = hwnd;
    ShowWindow(hwnd, SW_SHOW);
    g_bCreatePanels = 0;
  }
  ShowWindow(g_hwndPanelText, SW_HIDE);
  ShowWindow(g_hwndPanelList, SW_SHOW);
  SetFocus(g_hwndMain);
  // A recorded row that the list no longer holds leaves the list as it is.
  if (row >= 0 && row < SendMessageW(g_hwndPanelList, LB_GETCOUNT, 0, 0)) {
    SendMessageW(g_hwndPanelList, LB_SETCURSEL, WPARAM(row), 0);
    // A negative testNo restores only the list, with the row selected.
    if (CurrentPlace.testNo < 0) {
      ShowWindow(g_hwndPanelText, SW_HIDE);
      ShowWindow(g_hwndPanelList, SW_SHOW);
    } else {
      // The sent selection change runs OnPanelChosen. That shows the panel text, records the row
      // as the place and appends a place to the trail.
      SendMessageW(g_hwndPanels, WM_COMMAND, MAKEWPARAM(kIdPanelList, LBN_SELCHANGE), LPARAM(g_hwndPanelList));
      ShowWindow(g_hwndPanelText, SW_SHOW);
      ShowWindow(g_hwndPanelList, SW_HIDE);
    }
  }
  return g_hwndPanels;
}

namespace {
// The panels window's own place: the selected row of the panel list is the place's `major`.
void RecordPanelsPlace(HWND browse) {
  // This is -1 when no row is selected.
  CurrentPlace.major = int(SendMessageW(GetDlgItem(browse, kIdPanelList), LB_GETCURSEL, 0, 0));
}

// Back over a shown panel: the panel text goes and the list returns, on row `select` when given.
void ShowPanelList(HWND browse, int select) {
  ShowWindow(GetDlgItem(browse, kIdPanelText), SW_HIDE);
  HWND list = GetDlgItem(browse, kIdPanelList);
  ShowWindow(list, SW_SHOW);
  if (select >= 0) SendMessageW(list, LB_SETCURSEL, WPARAM(select), 0);
}

// The minor and test arguments are ignored; only the recorded row is passed on.
HWND CreatePanels(HWND parent, int major, int, int) { return OpenPanels(parent, major); }
}  // namespace

void RegisterPanelsRestore() {
  RegisterRestoreEntry('B', {CreatePanels, RecordPanelsPlace, nullptr, ShowPanelList});
}

LRESULT PanelsWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_KEYDOWN: OnKeyDown(wp); return 0;
    case WM_COMMAND: OnCommand(hwnd, wp); return 0;
    // Taps are tested against the keyboard button's raise and lower bands.
    case WM_LBUTTONDOWN: OnTap(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
