/*
 * Builds and places the Lookup label and box, draws the keyboard icon beside them, hit-tests taps
 * against a button's bands, and turns a long press on the label into a search request. The
 * parent's procedure passes both stylus down and stylus up to NoteLookupLabelPress, and the press
 * state below is shared between those two calls.
 */
#include "browse/lookup_box.h"

#include "resources/resource_ids.h"
#include "common/globals.h"

namespace {
// Set on stylus down and read on stylus up; g_labelDown is cleared once the up is handled, so one
// press posts at most once.
DWORD g_labelDownAt;
bool g_labelDown;

// GetWindowRect gives the label in screen coordinates, so the tap, given in the parent's client
// coordinates, is converted before the test; a missing or hidden label never counts.
bool OnLabel(HWND parent, LPARAM lp) {
  HWND label = GetDlgItem(parent, kIdLookupLabel);
  if (!label || !IsWindowVisible(label)) return false;
  RECT rc;
  GetWindowRect(label, &rc);
  POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(parent, &pt);
  return PtInRect(&rc, pt) != 0;
}
}  // namespace

void NoteLookupLabelPress(HWND parent, UINT msg, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    g_labelDown = OnLabel(parent, lp);
    g_labelDownAt = GetTickCount();
  } else if (msg == WM_LBUTTONUP && g_labelDown) {
    g_labelDown = false;
    // Unsigned subtraction keeps the held time right across a wrap of GetTickCount; a press from
    // tick 1000 to tick 1600 lasts 600 ms and posts.
    if (OnLabel(parent, lp) && GetTickCount() - g_labelDownAt >= kLookupHoldMs && g_hwndMain)
      PostMessageW(g_hwndMain, WM_COMMAND, kCmdSearch, 0);
  }
}

void CreateLookupBox(HWND parent, int y) {
  HWND label = CreateWindowExW(0, L"STATIC", L"Lookup", WS_CHILD | WS_VISIBLE | SS_LEFT, 2, y, 50, 24, parent,
                               HMENU(intptr_t(kIdLookupLabel)), g_hInst, nullptr);
  SendMessageW(label, WM_SETFONT, WPARAM(g_hFontBold), TRUE);
  CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT, 53, y, 165, 17, parent,
                  HMENU(intptr_t(kIdLookupBox)), g_hInst, nullptr);
}

void PlaceLookupBox(HWND parent, int y) {
  MoveWindow(GetDlgItem(parent, kIdLookupLabel), 2, y, 50, 24, TRUE);
  MoveWindow(GetDlgItem(parent, kIdLookupBox), 53, y, 165, 17, TRUE);
}

void DrawKeyboardButton(HDC dc, const KeyboardButton& button, int width, int height, bool raised) {
  // With the lookup's button {20, 31, 104} and a width of 240, the icon's x is 220; lowered its y
  // is 209, raised it is the layout height less 104.
  DrawKeyboardIcon(dc, width - button.right, raised ? height - button.raisedLess : width - button.loweredLess);
}

bool InTapBand(const RECT& band, int x, int y) { return x > band.left && x < band.right && y > band.top && y < band.bottom; }

void DrawKeyboardIcon(HDC dc, int x, int y) {
  HBITMAP keyboard = LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_KEYBOARD));
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, keyboard);
  BitBlt(dc, x, y, 19, 14, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(keyboard);
}
