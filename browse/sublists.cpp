// The test list and detail list windows of the lookup.
#include "browse/sublists.h"

#include <cwchar>

#include "browse/index_records.h"
#include "browse/list_rows.h"
#include "browse/lookup.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "platform/shell.h"
#include "render/markup.h"
#include "common/globals.h"

// Test numbers aligned one to one with the rows of the test list; g_nLastTest is the index of the
// last, -1 when there are none.
std::vector<int> g_testNumbers;
int g_nLastTest = -1;
std::vector<int> g_detailRecords;
wchar_t g_szDetailName[kDetailNameMax + 1];
// 1 when the test list opens from a lookup entry, 0 when it opens from a detail row; it picks the
// test list's place, its column widths, and its header's width and text.
int g_bSubListFromIndex = 1;

namespace {
const wchar_t kDetailClass[] = L"MONOChild2";
const wchar_t kTestListClass[] = L"MONOChild1";
const wchar_t kDetailDatabase[] = L"QLXIdxDtl.pdb";
const wchar_t kTestDatabase[] = L"QLXest.pdb";
constexpr COLORREF kDetailBand = RGB(228, 189, 33);
constexpr COLORREF kTestListBand = RGB(247, 228, 151);
constexpr int kDetailWidthLimit = 165;
constexpr int kTestWidthLimit = 145;
// The header of the detail window shows the whole entry name on a tap beyond this length.
constexpr size_t kHeaderNameShown = 34;

// The last record read by ReadHeld for each database, held until the next read into the same slot
// or FreeSubListRecords.
unsigned char* g_heldDetail;
unsigned char* g_heldTest;
HIMAGELIST g_detailImages;
HIMAGELIST g_testImages;

FILE* OpenDatabase(const wchar_t* name) {
  char path[kContentPathBuffer];
  BuildContentPath(name, path);
  return PdbOpen(path);
}

// Reads record n into *held (released first), decoded; its length, or 0 when unreadable.
unsigned ReadHeld(unsigned char** held, int n, FILE* db) {
  // Released before reading, so a failed read leaves nothing held from an earlier call.
  PdbFreeRecord(*held);
  *held = nullptr;
  if (!db || n <= 0) return 0;
  // Another read made while the reader's message box was up is released before this one is held.
  unsigned length = 0;
  unsigned char* record = PdbReadRecord(db, unsigned(n), &length);
  PdbFreeRecord(*held);
  *held = record;
  if (!*held) return 0;
  PdbDecodeRecord(*held, length);
  return length;
}

// Only the <fg> and <sub> pairs are stripped; any other markup stays in the row text.
std::wstring ListName(const std::string& name) {
  std::wstring text = CodePageToWideString(name);
  StripMarkupPair(text, L"<fg>", L"</fg>");
  StripMarkupPair(text, L"<sub>", L"</sub>");
  return text;
}

// dst must hold max + 1 characters: wcsncpy leaves no terminator when src has max or more
// characters, so dst[max] ends the string.
void CopyName(wchar_t* dst, size_t max, const std::wstring& src) {
  wcsncpy(dst, src.c_str(), max);
  dst[max] = 0;
}

// Draws an 18-pixel band with a 2-pixel black border filled with `fill`, and the text in bold from
// x 2; every paint also moves the focus to the list and hides the input-panel button.
void PaintHeader(HWND hwnd, int right, COLORREF fill, const wchar_t* text, int listId) {
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(fill);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 0, 0, right, 18);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT rc = {2, 0, right, 18};
  DrawTextW(dc, text, -1, &rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  EndPaint(hwnd, &ps);
  DeleteObject(pen);
  DeleteObject(brush);
  SetFocus(GetDlgItem(hwnd, listId));
  SHFullScreen(hwnd, SHFS_HIDESIPBUTTON);
}

void ReleaseTestNumbers() {
  g_testNumbers.clear();
  g_nLastTest = -1;
}

// The handle is cleared even when the window is already gone, so later checks of g_hwndSubList see
// no window.
void DestroySubList() {
  if (g_hwndSubList && IsWindow(g_hwndSubList)) DestroyWindow(g_hwndSubList);
  g_hwndSubList = nullptr;
}

// Opens test `row` of the test list window.
void OpenTestRow(int row) {
  HWND list = GetDlgItem(g_hwndSubList, kIdTestList);
  // The row must exist both in the list and in g_testNumbers, which FillSubList keeps aligned.
  if (row < 0 || row >= RowCount(list) || row >= int(g_testNumbers.size())) return;
  if (g_hwndDetailList) ShowWindow(g_hwndDetailList, SW_HIDE);
  CopyName(g_szTestName, kTestNameMax, RowText(list, row, 0));
  if (g_hwndLookup) ShowWindow(g_hwndLookup, SW_HIDE);
  // The number is taken before ReleaseTestNumbers empties the vector, and the name is in a global
  // buffer, so both outlive the destroyed window.
  int testNo = g_testNumbers[size_t(row)];
  ReleaseTestNumbers();
  DestroySubList();
  OpenChosenTest(testNo, g_szTestName);
}

void OnTestListClick(HWND hwnd, const NMLISTVIEW* lv) {
  HWND list = GetDlgItem(hwnd, kIdTestList);
  // A click outside every row gives -1 and does nothing.
  if (lv->iItem < 0) return;
  // A tap in column 1 only shows the full name, and only for a row carrying the mark.
  if (lv->iSubItem == 1) {
    if (RowText(list, lv->iItem, 1) != kMoreMark) return;
    CopyName(g_szTestName, kEntryNameMax, RowText(list, lv->iItem, 0));
    MessageBoxW(hwnd, g_szTestName, L"", MB_OK);
    SetFocus(list);
    return;
  }
  OpenTestRow(lv->iItem);
}

LRESULT TestListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      g_testImages = CreateEntryImages();
      bool first = g_bSubListFromIndex != 0;
      // From an entry the list is 215 wide with a 185-pixel name column; from a detail row it is
      // 200 wide with 165.
      CreateEntryList(hwnd, kIdTestList, 4, 24, first ? 215 : 200, 160, first ? 185 : 165, 20, g_testImages);
      return 0;
    }
    case WM_DESTROY:
      if (g_testImages) ImageList_Destroy(g_testImages);
      g_testImages = nullptr;
      // Cleared only while the global still names this window, so destroying one test list never
      // clears a handle to another.
      if (g_hwndSubList == hwnd) g_hwndSubList = nullptr;
      return 0;
    case WM_PAINT:
      PaintHeader(hwnd, g_bSubListFromIndex ? 225 : 210, kTestListBand,
                  g_bSubListFromIndex ? g_szEntryName : g_szDetailName, kIdTestList);
      return 0;
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->idFrom != UINT_PTR(kIdTestList)) return 0;
      if (hdr->code == NM_CLICK) {
        OnTestListClick(hwnd, reinterpret_cast<const NMLISTVIEW*>(lp));
      } else if (hdr->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lp)->wVKey == VK_RETURN) {
        OpenTestRow(FocusedRow(GetDlgItem(hwnd, kIdTestList)));
      }
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A detail row chosen in column 0.
void OpenDetailRow(HWND hwnd, int row) {
  HWND list = GetDlgItem(hwnd, kIdDetailList);
  if (row < 0 || row >= RowCount(list) || row >= int(g_detailRecords.size())) return;
  // While a test list is showing, a tap on a detail row only closes it and opens nothing.
  if (g_hwndSubList && IsWindowVisible(g_hwndSubList)) {
    DestroySubList();
    return;
  }
  CopyName(g_szDetailName, kDetailNameMax, RowText(list, row, 0));
  // Set before the window is created, so CreateSubListWindow and the list's WM_CREATE take the
  // detail layout: x 30, y 92, width 200.
  g_bSubListFromIndex = 0;
  DestroySubList();
  CreateSubListWindow(hwnd);
  OpenDetailEntry(g_detailRecords[size_t(row)]);
  HWND tests = GetDlgItem(g_hwndSubList, kIdTestList);
  int rows = RowCount(tests);
  // A single test opens straight away, hiding the lookup and this window; with no test the new
  // list stays hidden, as it is created without WS_VISIBLE.
  if (rows == 1) {
    CopyName(g_szTestName, kTestNameMax, RowText(tests, 0, 0));
    if (g_hwndLookup) ShowWindow(g_hwndLookup, SW_HIDE);
    ShowWindow(hwnd, SW_HIDE);
    int testNo = g_testNumbers.empty() ? 0 : g_testNumbers[0];
    ReleaseTestNumbers();
    DestroySubList();
    OpenChosenTest(testNo, g_szTestName);
  } else if (rows > 1) {
    ShowWindow(g_hwndSubList, SW_SHOW);
    SetFocus(tests);
  }
}

void OnDetailClick(HWND hwnd, const NMLISTVIEW* lv) {
  HWND list = GetDlgItem(hwnd, kIdDetailList);
  // A tap below the rows in column 0 closes the test list.
  if (lv->iItem < 0) {
    if (lv->iSubItem == 0) DestroySubList();
    return;
  }
  if (lv->iSubItem == 1) {
    if (RowText(list, lv->iItem, 1) != kMoreMark) return;
    CopyName(g_szDetailName, kDetailNameMax, RowText(list, lv->iItem, 0));
    MessageBoxW(hwnd, g_szDetailName, L"", MB_OK);
    SetFocus(list);
    return;
  }
  OpenDetailRow(hwnd, lv->iItem);
}

LRESULT DetailListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      g_detailImages = CreateEntryImages();
      CreateEntryList(hwnd, kIdDetailList, 4, 24, 215, 160, 180, 20, g_detailImages);
      return 0;
    case WM_DESTROY:
      if (g_detailImages) ImageList_Destroy(g_detailImages);
      g_detailImages = nullptr;
      if (g_hwndDetailList == hwnd) g_hwndDetailList = nullptr;
      return 0;
    case WM_PAINT:
      PaintHeader(hwnd, 225, kDetailBand, g_szEntryName, kIdDetailList);
      return 0;
    case WM_LBUTTONDOWN: {
      int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      DestroySubList();
      // Any tap on this window's own area closes the test list; one in the header band shows the
      // whole entry name, but only when it is longer than 34 characters.
      if (x >= 1 && x <= 224 && y >= 1 && y <= 18 && wcslen(g_szEntryName) > kHeaderNameShown) {
        MessageBoxW(hwnd, g_szEntryName, L"", MB_OK);
        SetFocus(GetDlgItem(hwnd, kIdDetailList));
      }
      return 0;
    }
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->idFrom != UINT_PTR(kIdDetailList)) return 0;
      if (hdr->code == NM_CLICK) {
        OnDetailClick(hwnd, reinterpret_cast<const NMLISTVIEW*>(lp));
      } else if (hdr->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lp)->wVKey == VK_RETURN) {
        OpenDetailRow(hwnd, FocusedRow(GetDlgItem(hwnd, kIdDetailList)));
      }
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

HWND CreateDetailListWindow(HWND lookup) {
  RegisterWindowClass(kDetailClass, DetailListProc);
  RECT rc;
  GetClientRect(lookup, &rc);
  // A hidden popup owned by the lookup, 15 pixels narrower than the lookup's client area and 200
  // high; it is created once and later only shown or hidden.
  g_hwndDetailList = CreateWindowExW(0, kDetailClass, L"", WS_POPUP | WS_BORDER, 15, 70, rc.right - 15, 200, lookup,
                                     nullptr, g_hInst, nullptr);
  return g_hwndDetailList;
}

HWND CreateSubListWindow(HWND owner) {
  RegisterWindowClass(kTestListClass, TestListProc);
  RECT rc;
  GetClientRect(owner, &rc);
  // From an entry the test list lies over the detail window's place (15, 70); from a detail row it
  // sits lower and further right at (30, 92).
  int x = g_bSubListFromIndex ? 15 : 30, y = g_bSubListFromIndex ? 70 : 92;
  g_hwndSubList = CreateWindowExW(0, kTestListClass, L"", WS_POPUP | WS_BORDER, x, y, rc.right - 15, 200, owner,
                                  nullptr, g_hInst, nullptr);
  return g_hwndSubList;
}

int ReadDetailRecord(int n, FILE* db, DetailRecord* out) {
  unsigned length = ReadHeld(&g_heldDetail, n, db);
  // 0 when the read gives no length or the record cannot be split.
  return length && SplitDetailRecord(g_heldDetail, length, out) ? 1 : 0;
}

int ReadTestRecord(int n, FILE* db, uint32_t* testNo, std::string* name) {
  unsigned length = ReadHeld(&g_heldTest, n, db);
  return length && SplitTestName(g_heldTest, length, testNo, name) ? 1 : 0;
}

void FreeSubListRecords() {
  PdbFreeRecord(g_heldDetail);
  PdbFreeRecord(g_heldTest);
  g_heldDetail = g_heldTest = nullptr;
  g_detailRecords.clear();
  ReleaseTestNumbers();
}

void FillDetailList(int first, int last) {
  HWND list = GetDlgItem(g_hwndDetailList, kIdDetailList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // The list is emptied before the database is opened, so a failed open leaves an empty list.
  FILE* db = OpenDatabase(kDetailDatabase);
  if (!db) return;
  g_detailRecords.clear();
  // Rows stay aligned with g_detailRecords: a record that cannot be read is left out of both.
  unsigned count = PdbRecordCount(db);
  // first and last are 1-based and inclusive; a first below 1 ends the loop at once, and last is
  // cut at the record count: first 5, last 8 with 6 records reads records 5 and 6.
  for (long n = first; n <= last && n >= 1 && unsigned(n) <= count; n++) {
    DetailRecord record;
    if (!ReadDetailRecord(int(n), db, &record)) continue;
    g_detailRecords.push_back(int(record.self));
    // Icon 1 when the test field holds a comma, that is more than one test; icon 2 otherwise.
    int image = record.tests.find(',') != std::string::npos ? 1 : 2;
    AppendEntryRow(list, ListName(record.name), image, kDetailWidthLimit);
  }
  PdbClose(db);
}

void OpenDetailEntry(int record) {
  FILE* db = OpenDatabase(kDetailDatabase);
  if (!db) return;
  DetailRecord detail;
  if (ReadDetailRecord(record, db, &detail)) {
    ParseTestList(CodePageToWideString(detail.tests));
    FillSubList();
  }
  PdbClose(db);
}

void ParseTestList(const std::wstring& text) {
  g_testNumbers = ParseTestNumbers(text);
  // An empty list gives -1, so the loop in FillSubList runs no times.
  g_nLastTest = int(g_testNumbers.size()) - 1;
}

void FillSubList() {
  HWND list = GetDlgItem(g_hwndSubList, kIdTestList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  FILE* db = OpenDatabase(kTestDatabase);
  if (!db) return;
  // Rows stay aligned with g_testNumbers: tests that cannot be read (number 0 among them) are
  // dropped from both.
  std::vector<int> shown;
  for (int i = 0; i <= g_nLastTest && i < int(g_testNumbers.size()); i++) {
    uint32_t testNo = 0;
    std::string name;
    // The number read from the test record replaces the requested one in the aligned list.
    if (!ReadTestRecord(g_testNumbers[size_t(i)], db, &testNo, &name)) continue;
    shown.push_back(int(testNo));
    AppendEntryRow(list, ListName(name), 2, kTestWidthLimit);
  }
  g_testNumbers = shown;
  g_nLastTest = int(shown.size()) - 1;
  PdbClose(db);
}

void CloseSubLists() {
  DestroySubList();
  // The detail window is only hidden, not destroyed, because it is created once with the lookup
  // and reused for each entry.
  if (g_hwndDetailList && IsWindowVisible(g_hwndDetailList)) ShowWindow(g_hwndDetailList, SW_HIDE);
}
