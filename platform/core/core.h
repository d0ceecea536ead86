// Shared state of the platform core: the window table, window classes, the message queue and the
// paint bookkeeping. Only the files of platform/core include this; the other pieces of the
// platform go through win.h and internal.h.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/internal.h"
#include "platform/win.h"

namespace qx::core {

// Internal non-client messages: a stylus on a window's non-client part (its WS_VSCROLL bar).
// wParam is the hit code (kHitVScroll), lParam the device-screen point.
constexpr UINT kNcLButtonDown = 0x00A1;
constexpr UINT kNcLButtonUp = 0x00A2;
constexpr UINT kNcMouseMove = 0x00A0;
constexpr WPARAM kHitVScroll = 7;

struct WindowClass {
  std::wstring name;  // as registered
  WORD atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
};

struct Window {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // A window still alive when the program ends (the input panel, say) gives its surface back too.
  ~Window() {
    DestroySurface(surface);
  }

  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND parent = nullptr;  // WS_CHILD windows only
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;  // creation order (the order GetWindow walks)
  std::vector<HWND> zorder;    // children from bottom to top (drawing and hit testing)
  RECT rect{};                 // parent-client coordinates; device-screen for top-level windows
  std::wstring text;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;  // window extra bytes (dialogs: DWL_MSGRESULT, DWL_USER)
  std::unique_ptr<ControlData> control;

  Surface* surface = nullptr;
  bool updatePending = false;
  bool eraseNeeded = false;
  RECT update{};  // client coordinates, valid while updatePending
  int paintDepth = 0;  // > 0 while its WM_PAINT is being handled

  SCROLLINFO vscroll{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
  bool vscrollHidden = false;  // WS_VSCROLL, but nothing to scroll: the bar is not shown

  // Dialogs and message boxes
  DLGPROC dlgProc = nullptr;
  bool modalRunning = false;
  bool modalEnded = false;
  INT_PTR modalResult = 0;

  bool destroying = false;
};

// ---- The window table (windows.cpp) ----
Window* Find(HWND hwnd);  // null for a dead or never-existing handle
std::vector<HWND>& TopLevelZOrder();  // top-level windows from bottom to top
// Device-screen rectangle of the window and of its client area.
RECT ScreenRect(const Window* w);
RECT ClientScreenRect(const Window* w);
// Client rectangle in window-surface coordinates.
RECT ClientInSurface(const Window* w);
int BorderWidth(const Window* w);
bool HasVScroll(const Window* w);
// The bar of a WS_VSCROLL window in window-surface coordinates.
RECT VScrollBarInSurface(const Window* w);
HWND TopLevelOf(HWND hwnd);
bool IsAncestorOrSelf(HWND ancestor, HWND hwnd);
// Shown and every parent shown.
bool ReallyVisible(const Window* w);
// Enabled and every parent enabled.
bool ReallyEnabled(const Window* w);
// Shown top-level windows and their shown children, deepest first under the point.
HWND HitTest(POINT screenPt);
void ForgetAllWindows();
void ForgetAllClasses();
void ResetFocusState();
std::shared_ptr<WindowClass> FindClass(LPCWSTR name);

// ---- Focus and activation (focus.cpp) ----
void ActivateTopLevel(HWND top, bool setFocus);
// False while an activation is made on the way to focusing a child (WM_ACTIVATE's default
// handling then leaves the focus alone).
bool ActivationSetsFocus();
// Called while a window leaves the screen or dies: focus and activation move elsewhere.
void FocusLeavesSubtree(HWND root);
void ActivationLeaves(HWND top);
// After a window went: when the active window is gone (an owned pop-up that went with its
// owner), the highest shown, enabled top-level window becomes active.
void RecoverActivation();
HWND CurrentCapture();

// ---- Painting (paint.cpp) ----
void InvalidateWhole(Window* w, bool erase);
void ReleaseSurface(Window* w);
void PaintNonClient(Window* w);
// The visible window that waits longest for a paint, or null.
HWND NextWindowToPaint();
// Sends WM_PAINT to hwnd (its non-client part painted first); validates it afterwards whatever
// the handler did, so that a handler that never validates cannot make paints repeat for ever.
void PaintNow(HWND hwnd);
void BumpScreenSerial();
int PendingPaintCount();
void NotePaintPending(Window* w, bool pending);
void ResetPaintState();

// ---- Messages (messages.cpp) ----
void ResetMessageState();
// Next message for a loop: posted first, then WM_QUIT, then WM_PAINT; false when nothing waits.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
bool QuitPending();
void RunIdleHandler();
bool HasIdleHandler();
// Modifier state of the key message being handled (GetKeyState).
void NoteKeyMessage(const MSG& msg);

void ForgetAccelerators();

// ---- Dialogs (dialogs.cpp) ----
void ResetDialogState();

// ---- Resources (modules.cpp) ----
void ResetResourceState();

// ---- Small helpers ----
std::wstring LowerAscii(const std::wstring& s);
inline bool RectContains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}
inline bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace qx::core
