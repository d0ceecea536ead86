// The figure and table windows still open, each with the window that opened it, and the close box
// both draw.
#include <utility>
#include <vector>

#include "common/globals.h"
#include "monograph/popups.h"
#include "resources/resource_ids.h"

namespace {
// Each pair is a pop-up and the window it was opened over; entries for windows destroyed by their
// own close box stay here until the next ForgetClosed.
std::vector<std::pair<HWND, HWND>> openPopups;  // pop-up, opener

void ForgetClosed() {
  std::erase_if(openPopups, [](const std::pair<HWND, HWND>& p) { return !IsWindow(p.first); });
}
}  // namespace

void AddPopup(HWND popup, HWND opener) {
  ForgetClosed();
  if (popup) openPopups.emplace_back(popup, opener);
}

void ClosePopups(HWND opener) {
  std::vector<std::pair<HWND, HWND>> all;
  // The list is moved out before any DestroyWindow call, whose synchronously sent destroy messages
  // may reach AddPopup or ClosePopups again; entries that survive are put back one by one.
  all.swap(openPopups);
  for (auto& [popup, from] : all) {
    // A null opener matches every entry.
    if (!opener || from == opener) {
      if (IsWindow(popup)) DestroyWindow(popup);
    } else {
      openPopups.emplace_back(popup, from);
    }
  }
  ForgetClosed();
}

void AttachCloseBox(HWND popup) {
  HBITMAP box = LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_CLOSE_BOX));
  SetWindowLongPtrW(popup, GWL_USERDATA, LONG_PTR(box));
}

void ReleaseCloseBox(HWND popup) {
  // Swapping in 0 means that a second release finds nothing and deletes nothing.
  auto box = reinterpret_cast<HBITMAP>(SetWindowLongPtrW(popup, GWL_USERDATA, 0));
  if (box) DeleteObject(box);
}

void DrawCloseBox(HWND popup, HDC dc, int x, int y, int side) {
  auto box = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(popup, GWL_USERDATA));
  if (!box) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, box);
  BitBlt(dc, x, y, side, side, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

bool InCloseZone(LPARAM lp, const RECT& zone) {
  long x = LOWORD(lp), y = HIWORD(lp);
  return x >= zone.left && x <= zone.right && y >= zone.top && y <= zone.bottom;
}
