// The lookup window.
#include "browse/lookup.h"

#include <cwchar>
#include <string>

#include "browse/list_rows.h"
#include "browse/sublists.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/kept_database.h"
#include "content/pdb.h"
#include "monograph/document.h"
#include "monograph/monograph.h"
#include "navigation/history.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/shell.h"
#include "render/markup.h"
#include "resources/resource_ids.h"
#include "common/globals.h"

SCROLLINFO g_siLookup = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 1, 4711, kLookupPage, 1, 0};
int g_pageRecords[14];
int g_bLookupRaised;
int g_bTypedSearch;
int g_bSkipNextScroll;
wchar_t g_szEntryName[kEntryNameMax + 1];
wchar_t g_szTestName[kTestNameMax + 1];

namespace {
const wchar_t kClassName[] = L"MONOGRAPH";
constexpr int kNameWidthLimit = 190;
constexpr int kSearchTextMax = 255;

unsigned char* g_heldIndex;
HIMAGELIST g_lookupImages;
// The two index databases, kept between the operations of the lookup (every typed character
// searches one and fills a page from it): Main Index and Test Name list.
KeptDatabase g_keptIndex[2];

HWND List(HWND lookup) { return GetDlgItem(lookup, kIdLookupList); }
HWND Scroll(HWND lookup) { return GetDlgItem(lookup, kIdLookupScroll); }
HWND Box(HWND lookup) { return GetDlgItem(lookup, kIdLookupBox); }

KeptDatabase::View OpenIndexDatabase() {
  char path[kContentPathBuffer];
  BuildContentPath(IndexDatabaseOf(g_nTab), path);
  return g_keptIndex[g_nTab == 3 ? 1 : 0].Open(path);
}

int& TopOfTab() { return g_nTab == 3 ? g_nTopTestName : g_nTopMainIndex; }
int& RowOfTab() { return g_nTab == 3 ? g_nRowTestName : g_nRowMainIndex; }

void SetScrollPage(HWND lookup, int page) {
  g_siLookup.nPage = UINT(page);
  SCROLLINFO si = {sizeof si, SIF_PAGE, 0, 0, UINT(page), 0, 0};
  SetScrollInfo(Scroll(lookup), SB_CTL, &si, TRUE);
}

// The list cannot be longer than its database: the scroll range follows the record count.
void ClampLength(HWND lookup, unsigned count) {
  if (count >= unsigned(g_nIndexLength)) return;
  g_nIndexLength = int(count);
  g_siLookup.nMax = g_nIndexLength;
  SCROLLINFO si = {sizeof si, SIF_RANGE, 1, g_nIndexLength, 0, 0, 0};
  SetScrollInfo(Scroll(lookup), SB_CTL, &si, TRUE);
}

std::wstring ListName(const std::string& name) {
  std::wstring text = CodePageToWideString(name);
  StripMarkupPair(text, L"<fg>", L"</fg>");
  StripMarkupPair(text, L"<sub>", L"</sub>");
  StripMarkupPair(text, L"<ch>", L"</ch>");
  return text;
}

void Raise(HWND lookup) {
  SHSipPreference(lookup, SIP_UP);
  g_bLookupRaised = 1;
  g_bTypedSearch = 1;
  SetScrollPage(lookup, kLookupRaisedPage);
  LayoutLookup(lookup, kLayoutRaised);
}

// The lookup window ends where the toolbar begins (main window: 43 + 227 = 270, then the 24-pixel
// toolbar, 294 in all), so that it covers no part of the toolbar. Its controls keep the places
// they have in a window reaching 3 pixels further down, to the rule: the list and the scroll
// bar end at 202, the label, box and keyboard button start at 209 (the label's empty lower part
// is cut off at 227).
constexpr int kLayoutBelow = 3;
// The keyboard button beside the box (raised, its icon's row counts from the layout height).
constexpr KeyboardButton kKeyboard = {20, 31, 104, {215, 203, 240, 223}, {215, 113, 240, 138}};

// The height the positions of the controls are counted from.
int LayoutHeight(HWND lookup) {
  RECT rc;
  GetClientRect(lookup, &rc);
  return rc.bottom + kLayoutBelow;
}

void OnCreate(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = rc.right, h = LayoutHeight(hwnd);
  g_lookupImages = CreateEntryImages();
  CreateEntryList(hwnd, kIdLookupList, 2, 3, w - 16, h - 31, 210, 30, g_lookupImages);
  CreateLookupBox(hwnd, h - 43);
  CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_VERT, w - 14, 3, 13, h - 31, hwnd,
                  HMENU(intptr_t(kIdLookupScroll)), g_hInst, nullptr);
  g_siLookup = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 1, g_nIndexLength, kLookupPage, 1, 0};
  SetScrollInfo(Scroll(hwnd), SB_CTL, &g_siLookup, TRUE);
  CreateDetailListWindow(hwnd);
  bool fresh = CurrentPlace.major == 0 && CurrentPlace.minor == 0 && CurrentPlace.testNo == 0;
  FillLookupPage(hwnd, fresh ? 0 : CurrentPlace.major - 1);
}

void OnDestroy() {
  g_detailRecords.clear();
  PdbFreeRecord(g_heldIndex);
  g_heldIndex = nullptr;
  for (KeptDatabase& kept : g_keptIndex) kept.Forget();
  FreeSubListRecords();
  if (g_lookupImages) ImageList_Destroy(g_lookupImages);
  g_lookupImages = nullptr;
}

// The highest scroll position: the page from there ends at the last entry.
int LastTop() { return g_nIndexLength - kLookupPage + 1; }

void OnScroll(HWND hwnd, WPARAM wp) {
  HWND scroll = Scroll(hwnd);
  int p = GetScrollPos(scroll, SB_CTL);
  CloseSubLists();
  int page = int(g_siLookup.nPage);
  int t;
  switch (LOWORD(wp)) {
    case SB_LINEUP: t = p - 1; break;
    case SB_LINEDOWN: t = p + 1; break;
    case SB_PAGEUP: t = p - page + 1; break;
    case SB_PAGEDOWN: t = p + page - 1; break;
    case SB_THUMBTRACK: t = HIWORD(wp); break;
    default: t = p; break;
  }
  // The last page ends at the last entry: position t shows entries t to t + 10.
  if (t > LastTop()) t = LastTop();
  if (t < 1) t = 1;
  if (!g_bSkipNextScroll) {
    SetScrollPos(scroll, SB_CTL, t, TRUE);
    CurrentPlace.major = t;
    TopOfTab() = t;
    FillLookupPage(hwnd, t - 1);
  }
  g_bSkipNextScroll = 0;
  // At the end of the list the raised page shows the last entries, as many as are in view.
  if (g_bLookupRaised && t == LastTop()) FillLookupPage(hwnd, t + 4);
}

void OnListKey(HWND hwnd, WORD key) {
  HWND list = List(hwnd);
  int row = FocusedRow(list);
  int p = GetScrollPos(Scroll(hwnd), SB_CTL);
  if (key == VK_DOWN && row == kLookupPage - 1) {
    SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, p + 1), LPARAM(Scroll(hwnd)));
    SelectRow(list, kLookupPage - 1);
  } else if (key == VK_UP && row == 0) {
    if (p != 1) SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, p - 1), LPARAM(Scroll(hwnd)));
    SelectRow(list, 0);
  } else if (key == VK_RETURN) {
    NMLISTVIEW lv = {};
    lv.hdr.hwndFrom = list;
    lv.hdr.idFrom = kIdLookupList;
    lv.hdr.code = NM_CLICK;
    lv.iItem = row;
    lv.iSubItem = 0;
    SendMessageW(hwnd, WM_NOTIFY, kIdLookupList, LPARAM(&lv));
  }
}

void CopyName(wchar_t* dst, size_t max, const std::wstring& src) {
  wcsncpy(dst, src.c_str(), max);
  dst[max] = 0;
}

void OnListClick(HWND hwnd, const NMLISTVIEW* lv) {
  HWND list = List(hwnd);
  SetPlaceCode("T");
  int row = lv->iItem;
  if (row < 0 || row >= RowCount(list)) return;
  if (lv->iSubItem == 1) {
    if (RowText(list, row, 1) != kMoreMark) return;
    CopyName(g_szEntryName, kEntryNameMax, RowText(list, row, 0));
    MessageBoxW(hwnd, g_szEntryName, L"", MB_OK);
    SetFocus(list);
    return;
  }
  RowOfTab() = row;
  bool subVisible = (g_hwndSubList && IsWindowVisible(g_hwndSubList)) ||
                    (g_hwndDetailList && IsWindowVisible(g_hwndDetailList));
  if (subVisible) {
    SetPlaceCode("M");
    CurrentPlace.major = 1;
    CloseSubLists();
    return;
  }
  SHSipPreference(hwnd, SIP_DOWN);
  LayoutLookup(hwnd, kLayoutNormal);
  g_bLookupRaised = 0;
  CurrentPlace.minor = row;
  CurrentPlace.major = GetScrollPos(Scroll(hwnd), SB_CTL) + (g_bTypedSearch ? 1 : 0);
  g_bTypedSearch = 0;
  CopyName(g_szEntryName, kEntryNameMax, RowText(list, row, 0));
  OpenIndexEntry(hwnd, g_pageRecords[row]);
  HWND tests = g_hwndSubList ? GetDlgItem(g_hwndSubList, kIdTestList) : nullptr;
  int rows = tests ? RowCount(tests) : 0;
  if (tests && rows == 1) {
    CopyName(g_szTestName, kTestNameMax, RowText(tests, 0, 0));
    ShowWindow(hwnd, SW_HIDE);
    int testNo = g_testNumbers.empty() ? 0 : g_testNumbers[0];
    g_testNumbers.clear();
    g_nLastTest = -1;
    if (g_hwndSubList) DestroyWindow(g_hwndSubList);
    g_hwndSubList = nullptr;
    OpenChosenTest(testNo, g_szTestName);
  } else if (tests && rows > 1) {
    ShowWindow(g_hwndSubList, SW_SHOW);
    SetFocus(tests);
  } else if (!tests) {
    // The detail list window shows even when it is empty (its database could not be opened).
    ShowWindow(g_hwndDetailList, SW_SHOW);
    SetFocus(GetDlgItem(g_hwndDetailList, kIdDetailList));
  } else {
    // A test list whose tests cannot be read opens nothing.
    if (g_hwndSubList) DestroyWindow(g_hwndSubList);
    g_hwndSubList = nullptr;
  }
}

LRESULT OnNotify(HWND hwnd, const NMHDR* hdr) {
  if (hdr->idFrom != UINT_PTR(kIdLookupList)) return 0;
  if (hdr->code == NM_CLICK) OnListClick(hwnd, reinterpret_cast<const NMLISTVIEW*>(hdr));
  else if (hdr->code == LVN_KEYDOWN) OnListKey(hwnd, reinterpret_cast<const NMLVKEYDOWN*>(hdr)->wVKey);
  return 0;
}

void OnBoxCommand(HWND hwnd, int code) {
  if (code == EN_SETFOCUS) {
    Raise(hwnd);
    CloseSubLists();
  } else if (code == EN_KILLFOCUS) {
    SHSipPreference(hwnd, SIP_FORCEDOWN);
    g_bLookupRaised = 0;
    SetScrollPage(hwnd, kLookupPage);
    LayoutLookup(hwnd, kLayoutNormal);
    UpdateWindow(hwnd);
  } else if (code == EN_CHANGE) {
    wchar_t text[kSearchTextMax + 1] = {};
    GetWindowTextW(Box(hwnd), text, kSearchTextMax + 1);
    SearchIndex(hwnd, text);
  }
}

void OnTap(HWND hwnd, int x, int y) {
  if (InTapBand(kKeyboard.raiseTap, x, y)) {
    Raise(hwnd);
    SetFocus(Box(hwnd));
    g_bSkipNextScroll = 0;
  } else if (InTapBand(kKeyboard.lowerTap, x, y)) {
    SetScrollPage(hwnd, kLookupPage);
    g_bLookupRaised = 0;
    SHSipPreference(hwnd, SIP_DOWN);
    LayoutLookup(hwnd, kLayoutNormal);
    SetFocus(List(hwnd));
    g_bSkipNextScroll = 1;
  }
  CloseSubLists();
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  HGDIOBJ oldPen = SelectObject(dc, g_hPenRule);
  RECT rc;
  GetClientRect(hwnd, &rc);
  DrawKeyboardButton(dc, kKeyboard, rc.right, LayoutHeight(hwnd), g_bLookupRaised);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
  if (g_bLookupRaised) SHSipPreference(hwnd, SIP_UP);
  else if (GetFocus() != List(hwnd) && IsWindowVisible(hwnd) && !(g_hwndSubList && IsWindowVisible(g_hwndSubList)) &&
           !(g_hwndDetailList && IsWindowVisible(g_hwndDetailList)))
    SetFocus(List(hwnd));
  SHFullScreen(hwnd, SHFS_HIDESIPBUTTON);
}

bool IndexName(int record, void* ctx, std::wstring* name) {
  IndexRecord entry;
  if (!ReadIndexRecord(record, *static_cast<const KeptDatabase::View*>(ctx), &entry)) return false;
  *name = CodePageToWideString(entry.name);
  return true;
}

}  // namespace

const wchar_t* IndexDatabaseOf(int tab) { return tab == 3 ? L"QLXTstName.pdb" : L"QLXIdxMst.pdb"; }

int SearchNames(int n, const wchar_t* text, bool (*nameOf)(int, void*, std::wstring*), void* ctx) {
  int low = 0, high = n;  // the answer lies in [low, high]
  while (low < high) {
    int mid = low + (high - low) / 2;
    std::wstring name;
    int cmp = nameOf(mid + 1, ctx, &name) ? CompareFolded(name, text) : -1;
    if (cmp == 0) return mid;
    if (cmp < 0) low = mid + 1;
    else high = mid;
  }
  return low;
}

HWND OpenLookupWindow(HWND parent) {
  RegisterWindowClass(kClassName, LookupWndProc);
  RECT main, toolbar = {};
  GetClientRect(parent, &main);
  GetClientRect(g_hwndToolbar, &toolbar);
  g_hwndLookup = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 43, main.right,
                                 main.bottom - toolbar.bottom - 40 - kLayoutBelow, parent, nullptr, g_hInst, nullptr);
  if (!g_hwndLookup) return nullptr;
  LayoutLookup(g_hwndLookup, kLayoutNormal);
  for (int id : {kIdLookupLabel, kIdLookupBox, kIdLookupScroll}) ShowWindow(GetDlgItem(g_hwndLookup, id), SW_SHOW);
  HWND list = List(g_hwndLookup);
  SetFocus(list);
  SelectRow(list, 0);
  return g_hwndLookup;
}

LRESULT LookupWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_VSCROLL: OnScroll(hwnd, wp); return 0;
    case WM_NOTIFY: return OnNotify(hwnd, reinterpret_cast<const NMHDR*>(lp));
    case WM_LBUTTONDOWN:
      NoteLookupLabelPress(hwnd, msg, lp);
      OnTap(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_LBUTTONUP: NoteLookupLabelPress(hwnd, msg, lp); return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == kIdLookupBox) {
        OnBoxCommand(hwnd, HIWORD(wp));
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

namespace {

// Holds the record `read` gives and splits it.
template <typename Read>
int HoldIndexRecord(int n, Read read, IndexRecord* out) {
  PdbFreeRecord(g_heldIndex);
  g_heldIndex = nullptr;
  if (n <= 0) return 0;
  // The reader's message box about an unreadable record runs a message loop, so other work (a
  // window without an owner, a posted message) may read another record meanwhile: what that read
  // holds is released before this one is held.
  unsigned length = 0;
  unsigned char* record = read(unsigned(n), &length);
  PdbFreeRecord(g_heldIndex);
  g_heldIndex = record;
  if (!g_heldIndex) return 0;
  PdbDecodeRecord(g_heldIndex, length);
  return SplitIndexRecord(g_heldIndex, length, out) ? 1 : 0;
}

}  // namespace

int ReadIndexRecord(int n, FILE* db, IndexRecord* out) {
  return HoldIndexRecord(n, [db](unsigned r, unsigned* length) { return db ? PdbReadRecord(db, r, length) : nullptr; },
                         out);
}

int ReadIndexRecord(int n, const KeptDatabase::View& db, IndexRecord* out) {
  return HoldIndexRecord(n, [&db](unsigned r, unsigned* length) { return db.ReadRecord(r, length); }, out);
}

void FillLookupPage(HWND lookup, int first) {
  for (int& r : g_pageRecords) r = 0;
  if (g_bLookupRaised && first > g_nIndexLength - kLookupRaisedPage) first = g_nIndexLength - kLookupRaisedPage;
  if (first < 0) first = 0;
  HWND list = List(lookup);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  KeptDatabase::View db = OpenIndexDatabase();
  if (!db) return;
  unsigned count = db.RecordCount();
  ClampLength(lookup, count);
  // A record that cannot be read is passed over; the page still ends after the last record.
  int rows = 0;
  for (long n = long(first) + 1; rows < kLookupPage && n <= long(count); n++) {
    IndexRecord entry;
    if (!ReadIndexRecord(int(n), db, &entry)) continue;
    g_pageRecords[rows] = int(entry.self);
    AppendEntryRow(list, ListName(entry.name), EntryKind(entry.tests), kNameWidthLimit);
    rows++;
  }
}

void SearchIndex(HWND lookup, const wchar_t* text) {
  KeptDatabase::View db = OpenIndexDatabase();
  if (!db) return;
  int n = int(db.RecordCount());
  int r = SearchNames(n, text, IndexName, &db);
  db.Close();
  FillLookupPage(lookup, r);
  SetScrollPos(Scroll(lookup), SB_CTL, r, TRUE);
  TopOfTab() = r + 1;
}

void SearchFromLookupBox(HWND lookup) {
  wchar_t text[kSearchTextMax + 1] = {};
  GetWindowTextW(Box(lookup), text, kSearchTextMax + 1);
  if (text[0]) SearchIndex(lookup, text);
}

void LayoutLookup(HWND lookup, LookupLayout layout) {
  RECT rc;
  GetClientRect(lookup, &rc);
  int w = rc.right, h = LayoutHeight(lookup);
  bool raised = layout == kLayoutRaised;
  MoveWindow(List(lookup), 2, 3, w - 16, raised ? h - 119 : h - 31, TRUE);
  MoveWindow(Scroll(lookup), w - 14, 3, 13, raised ? h - 116 : h - 31, TRUE);
  PlaceLookupBox(lookup, raised ? h - 105 : h - 21);
  InvalidateRect(lookup, nullptr, TRUE);
}

void OpenIndexEntry(HWND lookup, int record) {
  KeptDatabase::View db = OpenIndexDatabase();
  if (!db) return;
  IndexRecord entry;
  // An entry that cannot be read leaves both sub-index lists empty, so it opens nothing.
  SendMessageW(GetDlgItem(g_hwndDetailList, kIdDetailList), LVM_DELETEALLITEMS, 0, 0);
  if (ReadIndexRecord(record, db, &entry)) {
    if (!entry.tests.empty()) {
      g_bSubListFromIndex = 1;
      if (g_hwndSubList && IsWindow(g_hwndSubList)) DestroyWindow(g_hwndSubList);
      CreateSubListWindow(lookup);
      ParseTestList(CodePageToWideString(entry.tests));
      FillSubList();
    } else {
      FillDetailList(int(entry.firstDetail), int(entry.lastDetail));
    }
  }
}

void OpenChosenTest(int testNo, const wchar_t* name) {
  wcscpy(g_szHeading, L"Lab or Diagnostic Test (Lookup)");
  InvalidateRect(g_hwndMain, nullptr, TRUE);
  CurrentPlace.testNo = testNo;
  AddTestToHistory(testNo);
  {
    TrailEdit edit;
    if (testNo < 0) PopLastEntryUnlessBase();
    SetPlaceCode("T");
    AppendPlace();
  }
  CurrentPlace.minor = 0;
  OpenMonograph(g_hwndMain, testNo, name);
}
