// The body-system window.
#include "browse/system_browser.h"

#include <cwchar>
#include <string>

#include "browse/lookup_box.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "monograph/document.h"
#include "monograph/monograph.h"
#include "navigation/trail.h"
#include "platform/shell.h"
#include "render/markup.h"
#include "resources/resource_ids.h"
#include "common/globals.h"

// Zeroed at start; SetTitle keeps it terminated and cuts a longer name to kSystemTitleMax - 1
// characters.
wchar_t g_szSystemTitle[kSystemTitleMax];
std::vector<int32_t> g_systemTests;
std::vector<int32_t> g_systemCategories;
int g_bSystemSearch;

namespace {
const wchar_t kClassName[] = L"SYSTEMTABLES";
const wchar_t kFirstTitle[] = L"Cardiovascular Lab Tests";
constexpr size_t kChosenNameMax = 255;
// LeaveSearchAfterTap posts this so the normal layout is applied only after the pending tap has
// been handled; SystemWndProc ignores it if search mode was entered again in the meantime.
constexpr UINT kMsgNormalLayout = WM_USER + 1;

// The last record of each kind read by ReadSystemRecord; each stays held until the next read of
// its kind or FreeSystemRecords.
unsigned char* g_heldCategory;
unsigned char* g_heldTestRow;
int g_nSystemRow;  // the row last chosen in the test list

HWND TestList(HWND hwnd) { return GetDlgItem(hwnd, kIdSystemTestList); }
HWND CategoryList(HWND hwnd) { return GetDlgItem(hwnd, kIdSystemCategoryList); }

// Returns null when the database cannot be opened; both fill functions then return before clearing
// their list, so the old rows stay.
FILE* OpenDatabase(const wchar_t* name) {
  char path[kContentPathBuffer];
  BuildContentPath(name, path);
  return PdbOpen(path);
}

// wcsncpy leaves no terminator when the text fills the count, so the last slot is set explicitly.
void SetTitle(const std::wstring& text) {
  wcsncpy(g_szSystemTitle, text.c_str(), kSystemTitleMax - 1);
  g_szSystemTitle[kSystemTitleMax - 1] = 0;
}

// LB_GETTEXTLEN counts characters without the terminator, so one extra is allocated and the string
// is then trimmed at the first zero. An invalid row yields an empty string.
std::wstring ListText(HWND list, int row) {
  LRESULT length = SendMessageW(list, LB_GETTEXTLEN, WPARAM(row), 0);
  if (length == LB_ERR || length < 0) return std::wstring();
  std::wstring text(size_t(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, WPARAM(row), LPARAM(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

// LB_ERR (-1) when no row is selected; callers reject it with their i < 0 checks.
int Selection(HWND list) { return int(SendMessageW(list, LB_GETCURSEL, 0, 0)); }

// Raised is the layout for an open input panel: the test list is 85 pixels shorter and the Lookup
// box sits 84 pixels higher. With a 268-pixel client height the list is 138 high instead of 223,
// and the box moves from 247 to 163. The normal sizes match those OnCreate gives.
void Layout(HWND hwnd, bool raised) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = rc.right, h = rc.bottom;
  MoveWindow(TestList(hwnd), 2, 25, w - 2, raised ? h - 130 : h - 45, TRUE);
  PlaceLookupBox(hwnd, raised ? h - 105 : h - 21);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// EnterSearch and LeaveSearch keep g_bSystemSearch and the layout in step with the input panel;
// OnPaint reads the flag to draw the keyboard button and to raise the panel again.
void EnterSearch(HWND hwnd) {
  SHSipPreference(hwnd, SIP_UP);
  g_bSystemSearch = 1;
  Layout(hwnd, true);
}

void LeaveSearch(HWND hwnd) {
  SHSipPreference(hwnd, SIP_DOWN);
  g_bSystemSearch = 0;
  Layout(hwnd, false);
}

// The box loses the focus to a tap on the test list too: the list is lengthened only once that
// tap has picked its row, so the row under the stylus is the one chosen (lengthening the list
// first can scroll it back under the stylus).
void LeaveSearchAfterTap(HWND hwnd) {
  SHSipPreference(hwnd, SIP_DOWN);
  g_bSystemSearch = 0;
  PostMessageW(hwnd, kMsgNormalLayout, 0, 0);
}

// Row i of the list is record g_systemCategories[i], counted from 1. An unreadable record is
// skipped, so rows and record numbers drift apart after it: with record 2 unreadable, row 1 shows
// record 3.
void FillCategoryList(HWND hwnd) {
  FILE* db = OpenDatabase(L"QLXSCtMst.pdb");
  if (!db) return;
  unsigned n = PdbRecordCount(db);
  HWND list = CategoryList(hwnd);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  g_systemCategories.clear();
  for (unsigned k = 1; k <= n; k++) {
    SystemRecord category;
    if (!ReadSystemRecord(kSystemCategories, db, long(k), &category)) continue;
    g_systemCategories.push_back(int32_t(k));
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(CodePageToWideString(category.name).c_str()));
  }
  PdbClose(db);
}

// Lists the tests of category record k. The rows come from the category's range of test-row
// records, kept within the records the database holds; an unreadable row is left out together
// with its entry of g_systemTests.
void FillTestList(HWND hwnd, long k) {
  FILE* db = OpenDatabase(L"QLXSCtMst.pdb");
  if (!db) return;
  SystemRecord category;
  bool readable = ReadSystemRecord(kSystemCategories, db, k, &category);
  PdbClose(db);
  HWND list = TestList(hwnd);
  // When the category cannot be read, the old rows stay, but the selection still goes back to row
  // 0.
  if (readable) {
    db = OpenDatabase(L"QLXSScDtl.pdb");
    if (!db) return;
    unsigned count = PdbRecordCount(db);
    // A zero start means the first record. The end is clamped to the record count, so a range
    // 0..500 over 300 records lists records 1..300.
    uint32_t first = category.numbers[1] ? category.numbers[1] : 1;
    uint32_t last = category.numbers[2] < count ? category.numbers[2] : count;
    g_systemTests.clear();
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (uint32_t d = first; d <= last; d++) {
      SystemRecord row;
      if (!ReadSystemRecord(kSystemTestRows, db, long(d), &row)) continue;
      // The row's third number is the test's record. It is pushed in the same order as the rows
      // are added, so a row index finds its test.
      g_systemTests.push_back(int32_t(row.numbers[2]));
      std::wstring name = CodePageToWideString(row.name);
      // Markup is stripped only from the shown name; OnTestChoice strips the name it passes on
      // separately.
      StripMarkupPair(name, L"<fg>", L"</fg>");
      StripMarkupPair(name, L"<sub>", L"</sub>");
      SendMessageW(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
    }
    PdbClose(db);
  }
  SendMessageW(list, LB_SETTOPINDEX, 0, 0);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  // Moving the focus to the parent takes it from the Lookup box and from the category list, whose
  // LBN_KILLFOCUS then hides it if it held the focus.
  SetFocus(GetParent(hwnd));
}

void OnCreate(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = rc.right, h = rc.bottom;
  // The category list has no WS_VISIBLE: it acts as a drop-down shown only by a tap on the title
  // band. The test list's first size equals Layout's normal one.
  CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 2, 22, w - 2, h - 25, hwnd,
                  HMENU(intptr_t(kIdSystemCategoryList)), g_hInst, nullptr);
  HWND tests = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL, 2, 25, w - 2,
                               h - 45, hwnd, HMENU(intptr_t(kIdSystemTestList)), g_hInst, nullptr);
  SendMessageW(tests, WM_SETFONT, WPARAM(g_hFontNormal), TRUE);
  CreateLookupBox(hwnd, h - 21);
  SetTitle(kFirstTitle);
  FillCategoryList(hwnd);
  FillTestList(hwnd, 1);
}

// The row tables, held records and search flag are reset. The content slot is cleared only while
// it still names this window, so another window that took the slot is kept.
void OnDestroy(HWND hwnd) {
  g_systemTests.clear();
  g_systemCategories.clear();
  FreeSystemRecords();
  g_bSystemSearch = 0;
  if (g_hwndContent == hwnd) g_hwndContent = nullptr;
}

// The drop-down is hidden first. No selection, or one beyond g_systemCategories, leaves the title,
// trail and test list unchanged. The trail's last entry is popped and appended again with the new
// system row as major.
void OnCategoryChoice(HWND hwnd) {
  HWND list = CategoryList(hwnd);
  ShowWindow(list, SW_HIDE);
  int i = Selection(list);
  if (i < 0 || size_t(i) >= g_systemCategories.size()) return;
  SetTitle(ListText(list, i));
  PopLastEntry();
  CurrentPlace.major = i;
  AppendPlace();
  FillTestList(hwnd, g_systemCategories[size_t(i)]);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The list raises LBN_SELCHANGE only for user picks; OpenSystemBrowser calls this directly. The
// window is hidden and laid out normally before the monograph opens.
void OnTestChoice(HWND hwnd) {
  SHSipPreference(hwnd, SIP_DOWN);
  g_bSystemSearch = 0;
  HWND list = TestList(hwnd);
  int r = Selection(list);
  if (r < 0 || size_t(r) >= g_systemTests.size()) return;
  g_nSystemRow = r;
  wchar_t name[kChosenNameMax + 1];
  wcsncpy(name, ListText(list, r).c_str(), kChosenNameMax);
  name[kChosenNameMax] = 0;
  ShowWindow(hwnd, SW_HIDE);
  Layout(hwnd, false);
  int32_t testNo = g_systemTests[size_t(r)];
  // minor is the row counted from 1, matching how RecordSystemPlace reads it back.
  CurrentPlace.minor = r + 1;
  CurrentPlace.testNo = testNo;
  SettleSystemEntry(0);
  AppendPlace();
  TestNameOf(testNo, name, kChosenNameMax + 1);
  StripMarkupPair(name, L"<fg>", L"</fg>");
  StripMarkupPair(name, L"<sub>", L"</sub>");
  OpenMonograph(GetParent(hwnd), testNo, name);
}

// Selects the first row that begins with the typed text (any case), or row 0 for an empty box,
// and scrolls it to the top. Never opens a test.
void OnSearch(HWND hwnd) {
  wchar_t text[kSystemSearchMax + 1] = {};
  GetWindowTextW(GetDlgItem(hwnd, kIdLookupBox), text, kSystemSearchMax + 1);
  HWND list = TestList(hwnd);
  // LB_SELECTSTRING with -1 searches from the first row and matches a prefix regardless of case. A
  // selection set by message raises no LBN_SELCHANGE, so OnTestChoice is not reached.
  if (text[0]) SendMessageW(list, LB_SELECTSTRING, WPARAM(-1), LPARAM(text));
  else SendMessageW(list, LB_SETCURSEL, 0, 0);
  // The selected row, or row 0 after an empty box, is scrolled to the top.
  SendMessageW(list, LB_SETTOPINDEX, WPARAM(SendMessageW(list, LB_GETCURSEL, 0, 0)), 0);
}

// The tap areas are fixed numbers for the 240-pixel-wide screen; more than one may apply.
// The keyboard button beside the box: outside search mode its icon's row follows the width (231 on
// the 240-pixel-wide screen).
constexpr KeyboardButton kKeyboard = {20, 9, 104, {215, 225, 240, 245}, {215, 135, 240, 160}};

// x and y are client coordinates from WM_LBUTTONDOWN. A tap on the title band (rows 1..19) drops
// down the category list and gives it the focus; losing that focus hides it again.
void OnTap(HWND hwnd, unsigned x, unsigned y) {
  if (x >= 2 && x <= 240 && y >= 1 && y <= 19) {
    HWND list = CategoryList(hwnd);
    ShowWindow(list, SW_SHOW);
    SetFocus(list);
  }
  if (InTapBand(kKeyboard.raiseTap, int(x), int(y))) {
    EnterSearch(hwnd);
    SetFocus(GetDlgItem(hwnd, kIdLookupBox));
  }
  if (InTapBand(kKeyboard.lowerTap, int(x), int(y))) LeaveSearch(hwnd);
}

void OnPaint(HWND hwnd) {
  // The bitmap and brush are created on every paint and deleted after EndPaint. The shared font
  // and pen are only selected and restored.
  HBITMAP arrow = LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_HEADING_ARROW));
  HBRUSH band = CreateSolidBrush(kBandColour);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  HGDIOBJ oldPen = SelectObject(dc, g_hPenRule);
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = rc.right, h = rc.bottom;
  DrawKeyboardButton(dc, kKeyboard, w, h, g_bSystemSearch);
  // In search mode each repaint asks for the input panel again.
  if (g_bSystemSearch) SHSipPreference(hwnd, SIP_UP);
  RECT title = {0, 0, w, 21};
  FillRect(dc, &title, band);
  SetBkMode(dc, TRANSPARENT);
  title.left = 2;
  DrawTextW(dc, g_szSystemTitle, -1, &title, DT_SINGLELINE | DT_VCENTER);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(mem, arrow);
  // The 21-pixel arrow sits at the right end of the 21-pixel title band.
  BitBlt(dc, w - 20, 0, 21, 21, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBitmap);
  DeleteDC(mem);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
  DeleteObject(band);
  DeleteObject(arrow);
}
}  // namespace

bool ReadSystemRecord(SystemDatabase which, FILE* db, long n, SystemRecord* out) {
  // held refers to the global of the chosen kind, so the assignments below update it. It is
  // released first, so a rejected n also leaves nothing held.
  unsigned char*& held = which == kSystemCategories ? g_heldCategory : g_heldTestRow;
  PdbFreeRecord(held);
  held = nullptr;
  // Only record numbers 1..0xFFFF are read.
  if (!db || n <= 0 || n > 0xFFFF) return false;
  // Another read made while the reader's message box was up is released before this one is held.
  unsigned length = 0;
  unsigned char* record = PdbReadRecord(db, unsigned(n), &length);
  PdbFreeRecord(held);
  held = record;
  if (!held) return false;
  // The record is decoded in place before it is split into out.
  PdbDecodeRecord(held, length);
  return SplitSystemRecord(held, length, out);
}

// Both pointers are reset so that a later ReadSystemRecord does not release them again.
void FreeSystemRecords() {
  PdbFreeRecord(g_heldCategory);
  PdbFreeRecord(g_heldTestRow);
  g_heldCategory = g_heldTestRow = nullptr;
}

HWND OpenSystemBrowser(HWND parent, int major, int minor, int testNo) {
  // Registration runs on every open; later attempts fail without effect.
  RegisterWindowClass(kClassName, SystemWndProc);
  RECT main = {}, toolbar = {};
  GetClientRect(parent, &main);
  GetClientRect(g_hwndToolbar, &toolbar);
  // The browse slot holds one window at a time.
  if (g_hwndContent && IsWindow(g_hwndContent)) DestroyWindow(g_hwndContent);
  g_hwndContent = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 21, main.right,
                                  main.bottom - toolbar.bottom - 18, parent, nullptr, g_hInst, nullptr);
  HWND hwnd = g_hwndContent;
  if (!hwnd) return nullptr;
  // The new "S" entry is appended with minor 1, the first test row.
  SetPlaceCode("S");
  CurrentPlace.minor = 1;
  AppendPlace();
  HWND tests = TestList(hwnd), categories = CategoryList(hwnd);
  // All zero means a fresh start at the first system, with both lists at row 0.
  if (major == 0 && minor == 0 && testNo == 0) {
    Layout(hwnd, false);
    for (int id : {kIdSystemTestList, kIdLookupLabel, kIdLookupBox}) ShowWindow(GetDlgItem(hwnd, id), SW_SHOW);
    InvalidateRect(hwnd, nullptr, TRUE);
    SendMessageW(tests, LB_SETCURSEL, 0, 0);
    SendMessageW(categories, LB_SETCURSEL, 0, 0);
    return hwnd;
  }
  // A place the content no longer holds (a system or row beyond its lists) opens no test: the
  // row would belong to another system.
  ShowWindow(tests, SW_HIDE);
  // LB_SETCURSEL returns LB_ERR for a row past the list and sends no LBN_SELCHANGE, so the choice
  // handlers are called directly. A minor of 0 becomes row -1, which clears the selection and also
  // returns LB_ERR, so no test opens.
  bool found = SendMessageW(categories, LB_SETCURSEL, WPARAM(major), 0) != LB_ERR;
  if (found) OnCategoryChoice(hwnd);
  found = found && SendMessageW(tests, LB_SETCURSEL, WPARAM(minor - 1), 0) != LB_ERR;
  ShowWindow(tests, SW_SHOW);
  if (found && testNo >= 0) OnTestChoice(hwnd);
  return hwnd;
}

LRESULT SystemWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_DESTROY: OnDestroy(hwnd); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_LBUTTONDOWN: OnTap(hwnd, LOWORD(lp), HIWORD(lp)); return 0;
    case kMsgNormalLayout:
      // Skipped when the box has taken the focus again since the message was posted, so the raised
      // layout stays.
      if (!g_bSystemSearch) Layout(hwnd, false);
      return 0;
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      // LBN_KILLFOCUS and LBN_SELCHANGE arrive only because both lists were created with
      // LBS_NOTIFY.
      if (id == kIdSystemCategoryList) {
        if (code == LBN_KILLFOCUS) ShowWindow(CategoryList(hwnd), SW_HIDE);
        else if (code == LBN_SELCHANGE) OnCategoryChoice(hwnd);
        return 0;
      }
      if (id == kIdSystemTestList) {
        if (code == LBN_SELCHANGE) OnTestChoice(hwnd);
        return 0;
      }
      if (id == kIdLookupBox) {
        if (code == EN_SETFOCUS) EnterSearch(hwnd);
        else if (code == EN_KILLFOCUS) LeaveSearchAfterTap(hwnd);
        else if (code == EN_CHANGE) OnSearch(hwnd);
        return 0;
      }
      // Commands from other controls go on to DefWindowProcW.
      break;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
