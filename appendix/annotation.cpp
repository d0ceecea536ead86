// The annotation window (class "AnoWndClass") of the standard precautions appendix.
#include "appendix/annotation.h"

#include <cstdlib>
#include <cwchar>
#include <string>

#include "appendix/records.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "resources/resource_ids.h"
#include "common/globals.h"

namespace {
const wchar_t kClassName[] = L"AnoWndClass";
const wchar_t kAnnotationDb[] = L"QLXAnt.pdb";
const wchar_t kSymbolTarget[] = L"IDBM_F1";
constexpr size_t kTargetMax = 8;  // a link target is read as at most 8 bytes
constexpr COLORREF kNoteColour = RGB(255, 255, 138);
constexpr int kSymbolSize = 45;
constexpr int kSymbolBlock = 50;

// Set before each pop-up is created and read by OnCreate and OnPaint, so the symbol flag of the
// latest tapped link decides both the ground colour and whether the bitmap is drawn.
int g_bSymbol;          // the last tapped link was the symbol
HWND g_hwndAnnotation;
HWND g_hwndAnnotationText;
HBRUSH g_hAnnotationBrush;

void OnCreate() {
  // WM_CREATE arrives inside CreateWindowExW, so g_bSymbol must already hold the new link's value
  // when CreatePopup runs.
  g_hAnnotationBrush = CreateSolidBrush(g_bSymbol ? RGB(255, 255, 255) : kNoteColour);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, g_hAnnotationBrush);
  if (g_bSymbol) {
    HBITMAP symbol = LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_BIOHAZARD));
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, symbol);
    // The bitmap is centred as if 45 pixels square but copied as a 50-pixel block, so it reaches 5
    // pixels further right and down than the centring assumes.
    BitBlt(dc, (client.right - kSymbolSize) / 2, (client.bottom - kSymbolSize) / 2, kSymbolBlock, kSymbolBlock, mem,
           0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(symbol);
  }
  EndPaint(hwnd, &ps);
}

void OnDestroy(HWND hwnd) {
  if (g_hAnnotationBrush) DeleteObject(g_hAnnotationBrush);
  g_hAnnotationBrush = nullptr;
  // A pop-up already forgotten by CloseAnnotationWindow leaves the handles of the one that
  // replaced it untouched.
  if (hwnd == g_hwndAnnotation) g_hwndAnnotation = g_hwndAnnotationText = nullptr;
}

LRESULT CALLBACK AnnotationWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_KILLFOCUS:
      // The handle check keeps a window that CloseAnnotationWindow has already forgotten from
      // closing its successor when its focus loss arrives during destruction.
      if (hwnd == g_hwndAnnotation) CloseAnnotationWindow();
      return 0;
    case WM_DESTROY: OnDestroy(hwnd); return 0;
    case WM_COMMAND: return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreatePopup(HWND parent, int x, int y, int width, int height) {
  // At most one pop-up exists: the old one is forgotten and destroyed before the new one is made.
  CloseAnnotationWindow();
  g_hwndAnnotation = CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_VISIBLE | WS_BORDER, x, y, width, height,
                                     parent, nullptr, g_hInst, nullptr);
  if (g_hwndAnnotation) ShowWindow(g_hwndAnnotation, SW_SHOW);
  return g_hwndAnnotation;
}

// The text of annotation n, widened; false when there is no such record or it cannot be read.
bool ReadAnnotation(int n, std::wstring* text) {
  char path[kContentPathBuffer];
  BuildContentPath(kAnnotationDb, path);
  FILE* db = PdbOpen(path);
  if (!db) return false;
  bool ok = false;
  unsigned length = 0;
  // Records are numbered from 1, so n of 0 or less, such as a target with no leading digits, reads
  // nothing and yields false.
  unsigned char* record = n > 0 ? PdbReadRecord(db, unsigned(n), &length) : nullptr;
  if (record) {
    PdbDecodeRecord(record, length);
    std::string_view note;
    if (SplitAnnotation(record, length, &note)) {
      *text = CodePageToWideString(note);
      ok = true;
    }
    PdbFreeRecord(record);
  }
  PdbClose(db);
  return ok;
}

void OpenNote(HWND parent, int cw, int ch, int n) {
  std::wstring text;
  if (!ReadAnnotation(n, &text)) return;
  // The length passed counts the terminator. For example, 250 characters give 251, which falls in
  // the second band, so a parent 320 high gets a pop-up 195 high at y 100.
  HWND popup = CreatePopup(parent, 2, 100, cw - 4, AnnotationWindowHeight(text.size() + 1, ch));
  if (!popup) return;
  RECT client;
  GetClientRect(popup, &client);
  g_hwndAnnotationText =
      CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE, 3, 3, client.right - 3,
                      client.bottom - 3, popup, HMENU(intptr_t(kIdAnnotationText)), g_hInst, nullptr);
  if (!g_hwndAnnotationText) return;
  ShowWindow(g_hwndAnnotationText, SW_SHOW);
  SetWindowTextW(g_hwndAnnotationText, text.c_str());
  SetForegroundWindow(g_hwndAnnotationText);
}
}  // namespace

int AnnotationWindowHeight(size_t length, int clientHeight) {
  // The thresholds apply in order: 230 or less gives the shortest pop-up, 231 to 300 a taller one,
  // and anything longer nearly the parent's full height.
  if (length <= 230) return clientHeight - 160;
  if (length <= 300) return clientHeight - 125;
  return clientHeight - 60;
}

void OpenAnnotationFromLink(HWND parent, const wchar_t* target) {
  if (!target) target = L"";
  // The symbol test compares the whole target, while the record number is read from at most its
  // first kTargetMax characters.
  g_bSymbol = wcscmp(target, kSymbolTarget) == 0;
  std::string narrow = WideToCodePageString(std::wstring_view(target, wcsnlen(target, kTargetMax)));
  RegisterWindowClass(kClassName, AnnotationWndProc);
  RECT client = {};
  GetClientRect(parent, &client);
  int cw = client.right, ch = client.bottom;
  if (g_bSymbol) {
    // The pop-up is 96 by 100. In a parent of 240 by 268 it sits at x 72, y 134.
    CreatePopup(parent, (cw - 100) / 2 + 2, (ch - 200) / 2 + 100, 96, 100);
    return;
  }
  // atoi reads the leading decimal digits, so "12" and "12x" both ask for record 12.
  OpenNote(parent, cw, ch, atoi(narrow.c_str()));
}

void CloseAnnotationWindow() {
  // Forgotten first: destroying it moves the focus, which reports the focus loss once more.
  HWND popup = g_hwndAnnotation;
  g_hwndAnnotation = nullptr;
  g_hwndAnnotationText = nullptr;
  if (popup && IsWindow(popup)) DestroyWindow(popup);
}

// Also null when the stored handle no longer names a live window.
HWND AnnotationWindow() { return g_hwndAnnotation && IsWindow(g_hwndAnnotation) ? g_hwndAnnotation : nullptr; }
