// The appendix browser: one implementation, five members described by the member table.
#include "appendix/browser.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appendix/annotation.h"
#include "appendix/records.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "monograph/popups.h"
#include "navigation/trail.h"
#include "platform/htmlview.h"
#include "render/focus.h"
#include "render/highlight.h"
#include "render/markup.h"
#include "resources/resource_ids.h"
#include "appendix/appendix.h"
#include "common/globals.h"

HWND g_hwndAppendixView;

namespace {
// A rectangle given against the browser's client size: width w - dw, height h - dh.
struct Box {
  int x, y, dw, dh;
};
// Which text a direct category shows.
enum class DirectText {
  FirstOfCategory,  // the first sub-item record of category record i + 1
  ItemOne,          // sub-item record 1
  FirstOfTable,     // the first sub-item record of category table entry i
  Record,           // record i + 1 of the only database
};
// The right edge a strip tap must not pass.
enum class TapLimit { Screen, Width, None };
struct Zone {
  int yAbove, yBelow;  // yAbove < y < yBelow
  TapLimit limit;
};

struct Member {
  char code;
  const wchar_t* className;
  const wchar_t* categoryDb;
  const wchar_t* itemDb;  // null: single level
  int windowY;
  int windowDh;  // height H - T - windowDh
  Box categoryAtCreation;
  Box categoryFilled;  // dh unused: the list gets its fit height
  bool categoryResized;
  Box itemAtCreation;
  Box itemFilled;
  int displayId;
  DWORD displayStyle;
  Box displayAtCreation;
  Box displayOneLevel;
  Box displayTwoLevel;
  bool hidesWaitingDisplay;  // the display is hidden, not emptied, while a sub-item is awaited
  int textLeft;
  int arrowX;  // < 0: w + arrowX
  Zone categoryZone;
  Zone itemZone;
  unsigned directRows;  // bit i: row i is shown without sub-items
  DirectText directText;
  const wchar_t* headerAtCreation;
  const wchar_t* subHeaderAtCreation;
  bool fillsItemsOfDirect;   // a direct category still fills the (hidden) sub-item list
  bool autoSelectsSingle;    // a category of exactly one sub-item selects it at once
  bool restoresFirstItem;    // restoring category row 1 or 8 selects sub-item row 0
  bool convertsFontTags;
  bool keepsCategoryTable;
};

constexpr unsigned Rows(std::initializer_list<int> rows) {
  unsigned bits = 0;
  for (int r : rows) bits |= 1u << r;
  return bits;
}
constexpr DWORD kDisplayStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr unsigned kEveryRow = ~0u;
constexpr int kScreenRight = 240;  // the strips are as wide as the screen, whatever the window

// Member table. Order: A, C, D, E, F.
const Member kMembers[] = {
    {'A', L"APPENDIXA", L"QLXACtMst.pdb", L"QLXAScDtl.pdb", 21, 18,
     {2, 22, 20, 100}, {2, 22, 22, 0}, true, {2, 40, 20, 100}, {2, 42, 22, 0},
     10, kDisplayStyle, {2, 22, 0, 22}, {0, 22, 0, 22}, {0, 41, 0, 41}, false,
     2, -21, {0, 15, TapLimit::Screen}, {25, 43, TapLimit::Screen},
     Rows({0, 1, 3, 5, 7, 8}), DirectText::FirstOfCategory, L"Overview", L"",
     true, false, false, false, false},
    {'C', L"APPENDIX", L"QLXCCtMst.pdb", nullptr, 21, 18,
     {2, 19, 22, 195}, {2, 19, 22, 195}, false, {}, {},
     3000, kDisplayStyle, {0, 19, 0, 19}, {0, 19, 0, 19}, {0, 19, 0, 19}, false,
     2, -21, {0, 15, TapLimit::Width}, {0, 0, TapLimit::None},
     kEveryRow, DirectText::Record, L"PreTest", L"",
     false, false, false, false, false},
    {'D', L"APPENDIXD", L"QLXDCtMst.pdb", L"QLXDScDtl.pdb", 36, 33,
     {2, 20, 26, 100}, {2, 21, 22, 0}, true, {2, 43, 22, 100}, {2, 42, 22, 0},
     2002, kDisplayStyle | 0x0008, {0, 21, 0, 22}, {0, 21, 0, 22}, {0, 42, 0, 42}, false,
     4, -21, {3, 18, TapLimit::None}, {24, 39, TapLimit::None},
     Rows({0}), DirectText::ItemOne, L"Overview", L"",
     false, false, false, false, false},
    {'E', L"APPENDIXE", L"QLXECtMst.pdb", L"QLXEScDtl.pdb", 21, 18,
     {2, 19, 20, 100}, {2, 20, 22, 0}, true, {2, 40, 20, 100}, {2, 39, 22, 0},
     3001, kDisplayStyle, {0, 22, 0, 22}, {0, 22, 0, 22}, {0, 41, 0, 41}, false,
     2, -21, {0, 15, TapLimit::Screen}, {25, 43, TapLimit::Screen},
     Rows({0}), DirectText::ItemOne, L"Overview", L"",
     false, true, true, false, false},
    {'F', L"ApdxFWndClass", L"QLXFCtMst.pdb", L"QLXFScDtl.pdb", 36, 33,
     {2, 20, 15, 90}, {2, 20, 15, 0}, true, {2, 43, 15, 90}, {2, 43, 15, 0},
     108, WS_CHILD | WS_VISIBLE, {0, 27, 0, 27}, {0, 27, 0, 27}, {0, 42, 0, 43}, true,
     2, 219, {0, 15, TapLimit::Screen}, {25, 43, TapLimit::Screen},
     Rows({0, 4, 5, 6}), DirectText::FirstOfTable, L"Background and Summary", L"Select Item",
     false, false, false, true, true},
};
constexpr int kMemberCount = int(std::size(kMembers));

// The three numbers of one category record, kept by member F for each row of its list. An
// unreadable record keeps its row with no sub-items and no text of its own.
struct CategoryEntry {
  uint32_t number = 0;
  uint32_t first = 1;
  uint32_t last = 0;
  bool readable = false;
};

// State of one member's window (each member's window exists at most once).
struct BrowserState {
  HWND window = nullptr;
  HWND display = nullptr;
  std::wstring header;
  std::wstring subHeader;
  bool twoLevel = false;
  std::vector<uint32_t> targets;            // one per row of the sub-item list
  std::vector<CategoryEntry> categoryTable;  // member F: one per row of the category list
  std::wstring page;                         // the text on show, as the display was given it
};
BrowserState g_states[kMemberCount];

const wchar_t kSelectItem[] = L"Select Item";

int MemberIndex(char code) {
  for (int m = 0; m < kMemberCount; m++)
    if (kMembers[m].code == code) return m;
  return -1;
}

// ---- Records ----

// A decoded record of a content database, freed when it goes out of scope.
struct Record {
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> bytes{nullptr, PdbFreeRecord};
  unsigned length = 0;
};

// An open content database, closed when it goes out of scope; null when it could not be opened
// (the reader has told the user).
struct Database {
  FILE* file = nullptr;
  explicit Database(const wchar_t* name) {
    char path[kContentPathBuffer];
    BuildContentPath(name, path);
    file = PdbOpen(path);
  }
  ~Database() {
    if (file) PdbClose(file);
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  explicit operator bool() const { return file != nullptr; }
  unsigned Count() const { return PdbRecordCount(file); }
  Record Read(uint32_t n) const {
    Record r;
    unsigned length = 0;
    r.bytes.reset(PdbReadRecord(file, n, &length));
    if (r.bytes) {
      r.length = length;
      PdbDecodeRecord(r.bytes.get(), r.length);
    }
    return r;
  }
};

bool ReadCategory(const Database& db, uint32_t n, CategoryEntry* entry, std::wstring* name) {
  Record r = db.Read(n);
  AppendixCategory c;
  if (!SplitAppendixCategory(r.bytes.get(), r.length, &c)) return false;
  *entry = {c.number, c.first, c.last, true};
  if (name) *name = CodePageToWideString(c.name);
  return true;
}

// ---- Controls ----

HWND List(HWND hwnd, int id) { return GetDlgItem(hwnd, id); }

void ClientSize(HWND hwnd, int* w, int* h) {
  RECT rc = {};
  GetClientRect(hwnd, &rc);
  *w = rc.right;
  *h = rc.bottom;
}

void MoveBox(HWND control, HWND hwnd, const Box& box) {
  int w, h;
  ClientSize(hwnd, &w, &h);
  MoveWindow(control, box.x, box.y, w - box.dw, h - box.dh, TRUE);
}

// The list at its filled position, as tall as all its rows plus 5 pixels: it may reach below
// the window.
void FitList(HWND hwnd, HWND list, const Box& box) {
  int rows = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  int height = 5;
  for (int r = 0; r < rows; r++) height += int(SendMessageW(list, LB_GETITEMHEIGHT, WPARAM(r), 0));
  int w, h;
  ClientSize(hwnd, &w, &h);
  MoveWindow(list, box.x, box.y, w - box.dw, height, TRUE);
}

std::wstring RowText(HWND list, int row) {
  LRESULT n = SendMessageW(list, LB_GETTEXTLEN, WPARAM(row), 0);
  if (n < 0) return L"";
  std::wstring text(size_t(n) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, WPARAM(row), LPARAM(text.data()));
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

void AddRow(HWND list, const std::wstring& text) { SendMessageW(list, LB_ADDSTRING, 0, LPARAM(text.c_str())); }

void ClearDisplay(BrowserState& s) {
  s.page.clear();
  SendMessageW(s.display, WM_SETTEXT, 0, LPARAM(L""));
}

// ---- Algorithms ----

// Fills the category list from the category database; row i stands for record i + 1.
void FillCategoryList(const Member& m, BrowserState& s) {
  HWND list = List(s.window, kIdCategoryList);
  Database db(m.categoryDb);
  if (!db) return;
  if (m.keepsCategoryTable) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    s.categoryTable.clear();
  }
  unsigned n = db.Count();
  for (unsigned r = 1; r <= n; r++) {
    std::wstring name;
    CategoryEntry entry;
    if (m.itemDb) {
      ReadCategory(db, r, &entry, &name);
    } else {
      Record rec = db.Read(r);
      AppendixEntry e;
      if (SplitAppendixEntry(rec.bytes.get(), rec.length, &e)) name = CodePageToWideString(e.title);
    }
    AddRow(list, name);
    if (m.keepsCategoryTable) s.categoryTable.push_back(entry);
  }
  if (m.categoryResized) FitList(s.window, list, m.categoryFilled);
}

// The category numbers of row i: from the category table (member F) or read afresh.
CategoryEntry CategoryOfRow(const Member& m, const BrowserState& s, int row) {
  CategoryEntry entry;
  if (m.keepsCategoryTable) {
    if (row >= 0 && size_t(row) < s.categoryTable.size()) entry = s.categoryTable[size_t(row)];
    return entry;
  }
  Database db(m.categoryDb);
  if (db) ReadCategory(db, uint32_t(row) + 1, &entry, nullptr);
  return entry;
}

// Fills the sub-item list with the sub-items of category row i; row j stands for sub-item record
// first + j and shows target table[j] when chosen.
void FillSubItemList(const Member& m, BrowserState& s, int row) {
  CategoryEntry c = CategoryOfRow(m, s, row);
  HWND list = List(s.window, kIdSubItemList);
  s.targets.clear();
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  Database db(m.itemDb);
  if (!db) return;
  // Records beyond the database's count cannot be read; the range stops there, so a broken
  // category record cannot ask for billions of rows.
  uint32_t last = std::min(c.last, db.Count());
  for (uint32_t r = c.first; r <= last && r != 0; r++) {
    Record rec = db.Read(r);
    AppendixItem item = {};
    std::wstring title;
    if (SplitAppendixItem(rec.bytes.get(), rec.length, &item)) title = CodePageToWideString(item.title);
    s.targets.push_back(item.target);
    AddRow(list, title);
    if (r == UINT32_MAX) break;
  }
  FitList(s.window, list, m.itemFilled);
}

// Shows the body of record r of the database that holds the texts; an unreadable record leaves
// the display as it is.
void ShowAppendixText(const Member& m, BrowserState& s, uint32_t r) {
  std::wstring body;
  {
    Database db(m.itemDb ? m.itemDb : m.categoryDb);
    if (!db) return;
    Record rec = db.Read(r);
    if (m.itemDb) {
      AppendixItem item;
      if (!SplitAppendixItem(rec.bytes.get(), rec.length, &item)) return;
      body = CodePageToWideString(item.body);
    } else {
      AppendixEntry entry;
      if (!SplitAppendixEntry(rec.bytes.get(), rec.length, &entry)) return;
      body = CodePageToWideString(entry.body);
    }
  }
  if (m.convertsFontTags) {
    FontMarkupPair(body, L"<fg>", L"</fg>");
    ClearDisplay(s);
  }
  s.page = body;
  // A page opened from the search window shows the searched words highlighted.
  if (!g_pageHighlight.empty()) body = HighlightWords(body, g_pageHighlight);
  SendMessageW(s.display, DTM_ADDTEXTW, FALSE, LPARAM(L"<html><body>"));
  SendMessageW(s.display, DTM_ADDTEXTW, FALSE, LPARAM(body.c_str()));
  SendMessageW(s.display, DTM_ADDTEXTW, FALSE, LPARAM(L"</body></html>"));
  SendMessageW(s.display, DTM_ENDOFSOURCE, 0, 0);
  FocusFirstChild(s.display);
}

bool IsDirect(const Member& m, int row) { return row >= 0 && row < 32 && (m.directRows >> row) & 1u; }

// The text a direct category shows.
void ShowDirectText(const Member& m, BrowserState& s, int row) {
  switch (m.directText) {
    case DirectText::ItemOne: ShowAppendixText(m, s, 1); return;
    case DirectText::Record: ShowAppendixText(m, s, uint32_t(row) + 1); return;
    case DirectText::FirstOfCategory:
    case DirectText::FirstOfTable: {
      CategoryEntry c = CategoryOfRow(m, s, row);
      if (c.readable) ShowAppendixText(m, s, c.first);
      return;
    }
  }
}

void OnSubItemChosen(const Member& m, BrowserState& s);

// A category row was chosen from the category list.
void OnCategoryChosen(const Member& m, BrowserState& s) {
  HWND categories = List(s.window, kIdCategoryList);
  HWND items = List(s.window, kIdSubItemList);
  int row = int(SendMessageW(categories, LB_GETCURSEL, 0, 0));
  if (row < 0) return;
  ShowWindow(categories, SW_HIDE);
  CurrentPlace.major = row;
  s.header = RowText(categories, row);

  if (!m.itemDb) {  // single level: every row is its own text
    ClearDisplay(s);
    ShowDirectText(m, s, row);
  } else if (IsDirect(m, row)) {
    CurrentPlace.minor = -1;
    ShowWindow(items, SW_HIDE);
    if (!m.hidesWaitingDisplay) ClearDisplay(s);
    MoveBox(s.display, s.window, m.displayOneLevel);
    ShowWindow(s.display, SW_SHOW);
    if (m.hidesWaitingDisplay) UpdateWindow(s.window);
    if (m.fillsItemsOfDirect) FillSubItemList(m, s, row);
    ShowDirectText(m, s, row);
    s.twoLevel = false;
  } else {
    s.subHeader = kSelectItem;
    if (m.hidesWaitingDisplay) ShowWindow(s.display, SW_HIDE);
    else ClearDisplay(s);
    MoveBox(s.display, s.window, m.displayTwoLevel);
    FillSubItemList(m, s, row);
    s.twoLevel = true;
    if (m.autoSelectsSingle && SendMessageW(items, LB_GETCOUNT, 0, 0) == 1) {
      SendMessageW(items, LB_SETCURSEL, 0, 0);
      OnSubItemChosen(m, s);
    }
  }
  InvalidateRect(s.window, nullptr, TRUE);
}

// A sub-item row was chosen from the sub-item list.
void OnSubItemChosen(const Member& m, BrowserState& s) {
  HWND items = List(s.window, kIdSubItemList);
  int row = int(SendMessageW(items, LB_GETCURSEL, 0, 0));
  if (row < 0) return;
  ShowWindow(items, SW_HIDE);
  ShowWindow(List(s.window, kIdCategoryList), SW_HIDE);
  CurrentPlace.minor = row;
  s.subHeader = RowText(items, row);
  InvalidateRect(s.window, nullptr, TRUE);
  if (!m.hidesWaitingDisplay) ClearDisplay(s);
  if (size_t(row) < s.targets.size()) ShowAppendixText(m, s, s.targets[size_t(row)]);
  ShowWindow(s.display, SW_SHOW);
}

void OnListCommand(const Member& m, BrowserState& s, int id, int code) {
  if (id == kIdCategoryList) {
    if (code == LBN_SELCHANGE) OnCategoryChosen(m, s);
    else if (code == LBN_KILLFOCUS) ShowWindow(List(s.window, kIdCategoryList), SW_HIDE);
  } else if (id == kIdSubItemList && m.itemDb) {
    if (code == LBN_SELCHANGE) OnSubItemChosen(m, s);
    else if (code == LBN_KILLFOCUS) ShowWindow(List(s.window, kIdSubItemList), SW_HIDE);
  }
}

bool InZone(const Zone& zone, int x, int y, int w) {
  if (zone.yBelow <= zone.yAbove) return false;
  if (!(zone.yAbove < y && y < zone.yBelow)) return false;
  switch (zone.limit) {
    case TapLimit::Screen: return x <= kScreenRight;
    case TapLimit::Width: return x <= w;
    case TapLimit::None: return true;
  }
  return false;
}

void DropDown(HWND list) {
  ShowWindow(list, SW_SHOW);
  SetFocus(list);
  BringWindowToTop(list);
}

void OnLButtonDown(const Member& m, BrowserState& s, int x, int y) {
  int w, h;
  ClientSize(s.window, &w, &h);
  HWND categories = List(s.window, kIdCategoryList);
  HWND items = m.itemDb ? List(s.window, kIdSubItemList) : nullptr;
  if (InZone(m.categoryZone, x, y, w)) {
    if (items) ShowWindow(items, SW_HIDE);
    DropDown(categories);
    if (m.keepsCategoryTable) SendMessageW(categories, LB_SETTOPINDEX, 0, 0);
  } else if (items && s.twoLevel && InZone(m.itemZone, x, y, w)) {
    ShowWindow(categories, SW_HIDE);
    DropDown(items);
  } else {
    ShowWindow(categories, SW_HIDE);
    if (items) ShowWindow(items, SW_HIDE);
  }
}

void DrawStrip(HDC dc, HDC mem, HBITMAP arrow, HBRUSH brush, int top, int arrowX, int textLeft,
               const std::wstring& text) {
  RECT strip = {0, top, kScreenRight, top + 21};
  FillRect(dc, &strip, brush);
  SetBkMode(dc, TRANSPARENT);
  RECT textRect = {textLeft, top, kScreenRight, top + 21};
  // Text wider than the strip ends in an ellipsis rather than running under the arrow's edge.
  DrawTextW(dc, text.c_str(), -1, &textRect, DT_VCENTER | DT_END_ELLIPSIS);
  HGDIOBJ old = SelectObject(mem, arrow);
  BitBlt(dc, arrowX, top, 21, 21, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
}

void OnPaint(const Member& m, BrowserState& s) {
  int w, h;
  ClientSize(s.window, &w, &h);
  int arrowX = m.arrowX < 0 ? w + m.arrowX : m.arrowX;
  HBITMAP headerArrow = LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_HEADING_ARROW));
  HBITMAP subArrow = m.itemDb ? LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_BAND_ARROW)) : nullptr;
  HBRUSH headerBrush = CreateSolidBrush(kBandColour);
  HBRUSH subBrush = m.itemDb ? CreateSolidBrush(kLightBandColour) : nullptr;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s.window, &ps);
  HDC mem = CreateCompatibleDC(dc);
  // The sub-header is drawn before the bold face is selected: it keeps the context's own font.
  if (m.itemDb && s.twoLevel) DrawStrip(dc, mem, subArrow, subBrush, 21, arrowX, m.textLeft, s.subHeader);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  DrawStrip(dc, mem, headerArrow, headerBrush, 0, arrowX, m.textLeft, s.header);
  SelectObject(dc, oldFont);
  DeleteDC(mem);
  EndPaint(s.window, &ps);
  DeleteObject(headerBrush);
  if (subBrush) DeleteObject(subBrush);
  DeleteObject(headerArrow);
  if (subArrow) DeleteObject(subArrow);
  InvalidateRect(g_hwndMain, nullptr, TRUE);
}

void OnCreate(const Member& m, BrowserState& s, HWND hwnd) {
  s = BrowserState{};
  s.window = hwnd;
  int w, h;
  ClientSize(hwnd, &w, &h);
  const DWORD listStyle = WS_CHILD | WS_BORDER | LBS_NOTIFY;
  const Box& c = m.categoryAtCreation;
  CreateWindowExW(0, L"LISTBOX", L"", listStyle, c.x, c.y, w - c.dw, h - c.dh, hwnd,
                  HMENU(intptr_t(kIdCategoryList)), g_hInst, nullptr);
  if (m.itemDb) {
    const Box& i = m.itemAtCreation;
    CreateWindowExW(0, L"LISTBOX", L"", listStyle, i.x, i.y, w - i.dw, h - i.dh, hwnd,
                    HMENU(intptr_t(kIdSubItemList)), g_hInst, nullptr);
  }
  const Box& d = m.displayAtCreation;
  s.display = CreateWindowExW(0, DISPLAYCLASS, L"", m.displayStyle, d.x, d.y, w - d.dw, h - d.dh, hwnd,
                              HMENU(intptr_t(m.displayId)), g_hInst, nullptr);
  if (m.code == 'A' || m.code == 'D' || m.code == 'E') g_hwndAppendixView = s.display;
  // The lists drop down over the display: they are raised above it.
  BringWindowToTop(List(hwnd, kIdCategoryList));
  if (m.itemDb) BringWindowToTop(List(hwnd, kIdSubItemList));

  s.header = m.headerAtCreation;
  s.subHeader = m.subHeaderAtCreation;
  s.twoLevel = false;
  FillCategoryList(m, s);
  ShowAppendixText(m, s, 1);
  if (!m.itemDb) InvalidateRect(g_hwndMain, nullptr, TRUE);
}

void OnDestroy(const Member& m, BrowserState& s) {
  if (m.code != 'F' && s.display && IsWindow(s.display)) DestroyWindow(s.display);
  if (s.display == g_hwndAppendixView) g_hwndAppendixView = nullptr;
  if (m.code == 'F') CloseAnnotationWindow();
  if (m.code == 'A') ClosePopups(s.window);  // the figure window belongs to the appendix
  s = BrowserState{};
}

// Member A: figure links open the figure window over the appendix.
void OnFigureLink(HWND hwnd, const wchar_t* target) {
  static const wchar_t* const kFigures[] = {L"IDBM_A1", L"IDBM_A2", L"IDBM_A3", L"IDBM_A4", L"IDBM_A5"};
  for (const wchar_t* name : kFigures) {
    if (wcscmp(target, name) != 0) continue;
    ShowFigure(hwnd, name);
    return;
  }
}

LRESULT OnNotify(const Member& m, HWND hwnd, const NMHDR* hdr) {
  if (!hdr || hdr->code != UINT(NM_HOTSPOT) || hdr->idFrom != UINT_PTR(m.displayId)) return 0;
  const NM_HTMLVIEW* note = reinterpret_cast<const NM_HTMLVIEW*>(hdr);
  const wchar_t* target = note->szTarget ? note->szTarget : L"";
  if (m.code == 'A') OnFigureLink(hwnd, target);
  else if (m.code == 'F') OpenAnnotationFromLink(hwnd, target);
  return 0;
}

template <int M>
LRESULT CALLBACK BrowserWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const Member& m = kMembers[M];
  BrowserState& s = g_states[M];
  switch (msg) {
    case WM_CREATE: OnCreate(m, s, hwnd); return 0;
    case WM_DESTROY: OnDestroy(m, s); return 0;
    case WM_PAINT: OnPaint(m, s); return 0;
    case WM_COMMAND: OnListCommand(m, s, LOWORD(wp), HIWORD(wp)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(m, s, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
    case WM_NOTIFY:
      if (m.code == 'A' || m.code == 'F') return OnNotify(m, hwnd, reinterpret_cast<const NMHDR*>(lp));
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

const WNDPROC kProcs[kMemberCount] = {BrowserWndProc<0>, BrowserWndProc<1>, BrowserWndProc<2>,
                                      BrowserWndProc<3>, BrowserWndProc<4>};

// Chooses `row` of list `id` as a tap would, then closes the list; a row the list does not have
// is ignored.
void ChooseRow(HWND hwnd, int id, int row) {
  HWND list = List(hwnd, id);
  if (!list || row < 0 || row >= int(SendMessageW(list, LB_GETCOUNT, 0, 0))) return;
  SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, LBN_KILLFOCUS), 0);
}

void RestoreAppendixSelection(const Member& m, HWND hwnd, int category, int item) {
  if (!m.itemDb) {
    ChooseRow(hwnd, kIdCategoryList, category);
    return;
  }
  if (m.restoresFirstItem && (category == 1 || category == 8)) item = 0;
  if (category == 0 && item < 0) return;
  ChooseRow(hwnd, kIdCategoryList, category);
  if (item >= 0 && IsWindow(hwnd)) ChooseRow(hwnd, kIdSubItemList, item);
}

HWND OpenMember(int index, HWND parent, int category, int item) {
  const Member& m = kMembers[index];
  RegisterWindowClass(m.className, kProcs[index]);
  RECT main = {}, toolbar = {};
  GetClientRect(parent, &main);
  if (g_hwndToolbar) GetClientRect(g_hwndToolbar, &toolbar);
  const char code[2] = {m.code, 0};
  SetPlaceCode(code);
  CurrentPlace.testNo = 0;
  if (m.itemDb) CurrentPlace.minor = -1;
  else CurrentPlace.major = 0;
  // The member table's positions are in the main window's client area, under its heading band.
  HWND hwnd = CreateWindowExW(0, m.className, L"", WS_CHILD | WS_VISIBLE, 0, m.windowY, main.right,
                              main.bottom - toolbar.bottom - m.windowDh, parent, nullptr, g_hInst, nullptr);
  g_hwndContent = hwnd;
  if (hwnd) RestoreAppendixSelection(m, hwnd, category, item);
  return hwnd;
}

const BrowserState* StateOf(char code) {
  int m = MemberIndex(code);
  if (m < 0 || !g_states[m].window || !IsWindow(g_states[m].window)) return nullptr;
  return &g_states[m];
}
}  // namespace

HWND OpenAppendixA(HWND parent, int major, int minor) { return OpenMember(0, parent, major, minor); }
HWND OpenAppendixC(HWND parent, int major) { return OpenMember(1, parent, major, -1); }
HWND OpenAppendixD(HWND parent, int major, int minor) { return OpenMember(2, parent, major, minor); }
HWND OpenAppendixE(HWND parent, int major, int minor) { return OpenMember(3, parent, major, minor); }
HWND OpenAppendixF(HWND parent, int major, int minor) { return OpenMember(4, parent, major, minor); }

int AppendixDisplayId(char code) {
  int m = MemberIndex(code);
  return m < 0 ? 0 : kMembers[m].displayId;
}

std::wstring AppendixHeaderText(char code) {
  const BrowserState* s = StateOf(code);
  return s ? s->header : L"";
}

std::wstring AppendixSubHeaderText(char code) {
  const BrowserState* s = StateOf(code);
  return s ? s->subHeader : L"";
}

std::wstring AppendixPageText(char code) {
  const BrowserState* s = StateOf(code);
  return s && s->display && IsWindowVisible(s->display) ? s->page : L"";
}

bool AppendixTwoLevel(char code) {
  const BrowserState* s = StateOf(code);
  return s && s->twoLevel;
}
