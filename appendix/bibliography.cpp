// The bibliography window.
#include "appendix/bibliography.h"

#include <string_view>

#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "navigation/restore.h"
#include "navigation/trail.h"
#include "common/globals.h"

const BibCell kBibCells[] = {
    {1104, L" A", 1, 210, L'A', L"A"},   {1105, L" B", 21, 210, L'B', L"B"},  {1106, L" C", 41, 210, L'C', L"C"},
    {1107, L" D", 61, 210, L'D', L"D"},  {1109, L" F", 81, 210, L'F', L"F"},  {1110, L" G", 101, 210, L'G', L"G"},
    {1111, L" H", 121, 210, L'H', L"H"}, {1113, L" J", 141, 210, L'J', L"J"}, {1114, L" K", 161, 210, L'K', L"K"},
    {1115, L" L", 181, 210, L'L', L"L"}, {1116, L" M", 201, 210, L'M', L"M"}, {1117, L" N", 221, 210, L'N', L"N"},
    {1118, L" O", 1, 230, L'O', L"O"},   {1119, L" P", 21, 230, L'P', L"P"},  {1120, L" Q", 41, 230, L'Q', L"Q"},
    {1121, L" R", 61, 230, L'R', L"R"},  {1122, L" S", 81, 230, L'S', L"S"},  {1123, L" T", 101, 230, L'T', L"T"},
    {1124, L" U", 121, 230, L'U', L"U"}, {1125, L" V", 141, 230, L'V', L"V"}, {1126, L"W", 161, 230, L'W', L"W"},
    {1128, L" Y", 181, 230, L'Y', L"Y"}, {kIdBibTopCell, L" TOP", 201, 230, L'2', L"TOP"},
};
const int kBibCellCount = int(sizeof kBibCells / sizeof kBibCells[0]);

std::wstring g_bibText;

namespace {
const wchar_t kClassName[] = L"BibWndClass";
const wchar_t kDatabase[] = L"QLXBiblio.pdb";
constexpr int kTop = 21;             // below the heading band of the main window
constexpr int kHeightLess = 45;      // above the toolbar
constexpr int kCellSize = 18;
constexpr int kTopCellWidth = 36;
constexpr int kTextX = 3;
constexpr int kTextY = 1;
constexpr int kTextHeightLess = 41;  // room for the two rows of cells
constexpr int kSpacerX = 3, kSpacerY = 5, kSpacerSize = 6;
constexpr COLORREF kHighlight = RGB(0, 75, 151);

HWND g_hwndBibliography;
unsigned char* g_bibRecord;
int g_nCurrentCell = kIdBibFirstCell, g_nPreviousCell = kIdBibFirstCell;
const wchar_t* g_szCurrentLabel = L"A";
const wchar_t* g_szPreviousLabel = L"A";

HWND TextControl() { return g_hwndBibliography ? GetDlgItem(g_hwndBibliography, kIdBibText) : nullptr; }

// The empty statics beside the cells stay hidden: shown, they would cover the text's first letter.
void CreateSpacer(HWND hwnd) {
  CreateWindowExW(0, L"STATIC", L"", WS_CHILD, kSpacerX, kSpacerY, kSpacerSize, kSpacerSize, hwnd,
                  HMENU(intptr_t(kIdBibSpacer)), g_hInst, nullptr);
}

// Reads record 1 of the bibliography; the text control stays empty when it cannot be read.
void LoadText(HWND text) {
  char path[kContentPathBuffer];
  BuildContentPath(kDatabase, path);
  FILE* db = PdbOpen(path);
  if (!db) return;
  PdbFreeRecord(g_bibRecord);
  g_bibRecord = nullptr;
  g_bibText.clear();  // a record that cannot be read shows nothing, not the text shown before
  // Another read made while the reader's message box was up is released before this one is held.
  unsigned length = 0;
  unsigned char* record = PdbReadRecord(db, 1, &length);
  PdbFreeRecord(g_bibRecord);
  g_bibRecord = record;
  if (g_bibRecord) {
    PdbDecodeRecord(g_bibRecord, length);
    // The text ends at its terminator, or with the record when it has none.
    std::string_view bytes(reinterpret_cast<const char*>(g_bibRecord), length);
    g_bibText = CodePageToWideString(bytes.substr(0, bytes.find('\0')));
  }
  PdbClose(db);
  SetWindowTextW(text, g_bibText.c_str());
  SetFocus(text);
  JumpToText(L"\nA");
}

void OnCreate(HWND hwnd) {
  g_hwndBibliography = hwnd;
  g_bibText.clear();
  RECT rc;
  GetClientRect(hwnd, &rc);
  HWND text = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE, kTextX,
                              kTextY, rc.right - kTextX, rc.bottom - kTextHeightLess, hwnd,
                              HMENU(intptr_t(kIdBibText)), g_hInst, nullptr);
  ShowWindow(text, SW_SHOW);
  CreateSpacer(hwnd);
  for (const BibCell& cell : kBibCells)
    CreateWindowExW(0, L"STATIC", cell.text, WS_CHILD | WS_VISIBLE | WS_BORDER | SS_NOTIFY, cell.x, cell.y,
                    cell.id == kIdBibTopCell ? kTopCellWidth : kCellSize, kCellSize, hwnd,
                    HMENU(intptr_t(cell.id)), g_hInst, nullptr);
  CreateSpacer(hwnd);
  LoadText(text);
  SendMessageW(text, EM_SETSEL, 2, 2);
  SendMessageW(text, EM_SCROLLCARET, 0, 0);
  SetFocus(text);
  g_szCurrentLabel = g_szPreviousLabel = L"A";
  g_nCurrentCell = g_nPreviousCell = kIdBibFirstCell;
}

void OnDestroy() {
  if (HWND text = TextControl()) DestroyWindow(text);
  PdbFreeRecord(g_bibRecord);
  g_bibRecord = nullptr;
  g_bibText.clear();
  g_bibText.shrink_to_fit();
  g_hwndBibliography = nullptr;
}

void PaintCell(HWND hwnd, int id, const wchar_t* label, COLORREF fill, COLORREF ink) {
  HWND cell = GetDlgItem(hwnd, id);
  if (!cell) return;
  // The cell's own pending paint goes first, so that it does not cover the highlight later.
  UpdateWindow(cell);
  RECT rc;
  GetClientRect(cell, &rc);
  HDC dc = GetDC(cell);
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  DrawTextW(dc, label, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ReleaseDC(cell, dc);
}

// The cell highlighted before goes back to black on white, the current one is white on blue.
void PaintCells(HWND hwnd) {
  PaintCell(hwnd, g_nPreviousCell, g_szPreviousLabel, RGB(255, 255, 255), RGB(0, 0, 0));
  PaintCell(hwnd, g_nCurrentCell, g_szCurrentLabel, kHighlight, RGB(255, 255, 255));
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  InvalidateRect(g_hwndMain, nullptr, TRUE);
  PaintCells(hwnd);
}

void OnCellTap(HWND hwnd, int id) {
  CurrentPlace.major = id;
  CurrentPlace.minor = 0;
  const BibCell* cell = BibCellOf(id);
  if (!cell) return;
  g_szPreviousLabel = g_szCurrentLabel;
  g_szCurrentLabel = cell->label;
  g_nPreviousCell = g_nCurrentCell;
  g_nCurrentCell = id;
  PaintCells(hwnd);
  const wchar_t target[] = {L'\n', cell->letter, 0};
  JumpToText(target);
}

void OnCommand(HWND hwnd, WPARAM wp) {
  int id = LOWORD(wp), code = HIWORD(wp);
  if (id == kIdBibText && code == EN_SETFOCUS) SetFocus(hwnd);
  else if (code == 0) OnCellTap(hwnd, id);
}

void OnKeyDown(WPARAM key) {
  HWND text = TextControl();
  if ((key != VK_UP && key != VK_DOWN) || !text || !IsWindowVisible(text)) return;
  SendMessageW(text, EM_SCROLL, key == VK_UP ? SB_PAGEUP : SB_PAGEDOWN, 0);
}

LRESULT OnTextColour(HDC dc) {
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  return LRESULT(GetStockObject(WHITE_BRUSH));
}

// Scrolls the re-created text down to the line recorded in CurrentPlace.minor, one line at a
// time. It stops early once the text cannot scroll further, so a recorded line beyond the end
// (or a damaged trail's huge number) costs no more than the text's own length.
void RestoreLine(int restore) {
  if (restore == 0 && CurrentPlace.minor == 0) return;
  HWND text = TextControl();
  if (!text) return;
  ShowWindow(text, SW_HIDE);
  while (CurrentPlace.minor > 0) {
    LRESULT before = SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(text, EM_SCROLL, SB_LINEDOWN, 0);
    CurrentPlace.minor--;
    if (SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0) == before) break;
  }
  CurrentPlace.minor = 0;
  ShowWindow(text, SW_SHOW);
}
}  // namespace

const BibCell* BibCellOf(int id) {
  for (const BibCell& cell : kBibCells)
    if (cell.id == id) return &cell;
  return nullptr;
}

HWND OpenBibliography(HWND parent, int restore) {
  RegisterWindowClass(kClassName, BibliographyWndProc);
  SetPlaceCode("G");
  CurrentPlace.testNo = 0;
  RECT rc;
  GetClientRect(parent, &rc);
  // An owned window, not a child: placed where a browse window sits in the main window's client area.
  POINT at = {0, kTop};
  ClientToScreen(parent, &at);
  HWND hwnd = CreateWindowExW(0, kClassName, L"", WS_VISIBLE, at.x, at.y, rc.right, rc.bottom - kHeightLess, parent,
                              nullptr, g_hInst, nullptr);
  if (!hwnd) return nullptr;
  g_hwndContent = hwnd;
  ShowWindow(hwnd, SW_SHOW);
  RestoreLine(restore);
  return hwnd;
}

LRESULT BibliographyWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_COMMAND: OnCommand(hwnd, wp); return 0;
    case WM_KEYDOWN: OnKeyDown(wp); return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (HWND(lp) == TextControl()) return OnTextColour(HDC(wp));
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void JumpToText(const wchar_t* text) {
  HWND control = TextControl();
  size_t at = g_bibText.find(text);
  if (!control || at == std::wstring::npos) return;
  LPARAM end = LPARAM(g_bibText.size());
  SendMessageW(control, EM_SETSEL, WPARAM(end), end);
  SendMessageW(control, EM_SCROLLCARET, 0, 0);
  SendMessageW(control, EM_SETSEL, WPARAM(at + 1), LPARAM(at + 1));
  SendMessageW(control, EM_SCROLLCARET, 0, 0);
  SetFocus(control);
}

int BibliographyFirstLine() {
  HWND text = TextControl();
  return text ? int(SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
}

namespace {
// The place of the bibliography is the first line in view: the exit save and the History pick
// record it, and the re-created text scrolls back to it.
void RecordBibliographyPlace(HWND) { CurrentPlace.minor = BibliographyFirstLine(); }

void FocusBibliographyText(HWND browse) { SetFocus(GetDlgItem(browse, kIdBibText)); }

HWND CreateBibliography(HWND parent, int major, int, int) { return OpenBibliography(parent, major); }
}  // namespace

void RegisterBibliographyRestore() {
  RegisterRestoreEntry('G', {CreateBibliography, RecordBibliographyPlace, FocusBibliographyText, nullptr});
}
