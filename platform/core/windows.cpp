// The window table: classes, creation and destruction, geometry, z-order, text and window longs.
// Handles are numbers that only grow (never reused), so a stale handle is simply absent from the
// table and every call on it fails harmlessly.
#include <algorithm>
#include <cstring>

#include "platform/core/core.h"

namespace qx::core {
namespace {

// Keeps every live window in a map keyed by handle number that owns the Window objects; top-level
// paint order lives in a bottom-to-top vector, and each parent keeps its own children list
// (creation order) and zorder list (paint order). Creation enters a window in these lists before
// WM_CREATE, so messages sent during creation already find it. Destruction handles owned windows
// first, then the window, then its children, and unlinks it last. Nearly every step that sends a
// message looks the handle up again afterwards, because a window procedure may destroy the window
// meanwhile. A window's rect is relative to its parent's client area, and screen positions are
// built by climbing the parents.
std::unordered_map<uintptr_t, std::unique_ptr<Window>> g_windows;
// Only windows created without WS_CHILD land here, owned pop-ups included; HitTest and FindWindowW
// scan it from the back so the highest window wins.
std::vector<HWND> g_topLevel;  // bottom to top
// Handle numbers start well above the special values (HWND_BOTTOM, HWND_TOPMOST, ...) and step by
// 2, so the lowest bit is free: SetForegroundWindow reads it as "raise the owned windows too".
uintptr_t g_nextHandle = 0x10000;

// Shared pointers let a window keep its class through w->cls even after UnregisterClassW drops it
// from this map.
std::unordered_map<std::wstring, std::shared_ptr<WindowClass>> g_classes;  // lower-case name
// Next atom RegisterClassW hands out; atoms are not reused until ForgetAllClasses resets this.
// FindClass finds an atom by scanning every class.
WORD g_nextAtom = 0xC000;

// Consulted by FindWindowW only when no window in the table matches.
FindWindowHook g_findWindowHook = nullptr;

// Returns the paint-order list a window sits in: its parent's zorder, or the top-level list when
// it has no parent or the parent handle no longer resolves.
std::vector<HWND>& SiblingZOrder(Window* w) {
  if (w->parent) {
    if (Window* p = Find(w->parent)) return p->zorder;
  }
  return g_topLevel;
}

void EraseFrom(std::vector<HWND>& v, HWND h) { v.erase(std::remove(v.begin(), v.end(), h), v.end()); }

// Places a top-level window at the top of its band (topmost windows above all others).
void PlaceTopLevelOnTop(Window* w) {
  // Erasing first keeps the handle from appearing twice; a topmost window then simply goes to the
  // very end.
  EraseFrom(g_topLevel, w->handle);
  if (w->exStyle & WS_EX_TOPMOST) {
    g_topLevel.push_back(w->handle);
    return;
  }
  // Otherwise insert just before the first topmost window, e.g. [A, B, T] with only T topmost
  // becomes [A, B, new, T]. Handles that no longer resolve are passed over.
  auto it = g_topLevel.begin();
  for (; it != g_topLevel.end(); ++it) {
    Window* o = Find(*it);
    if (o && (o->exStyle & WS_EX_TOPMOST)) break;
  }
  g_topLevel.insert(it, w->handle);
}

// Owned windows always float over their owner: after the owner moved up, its owned windows
// (and theirs) follow it in their current order.
void RaiseOwnedAbove(HWND owner) {
  // Collected first because PlaceTopLevelOnTop reorders g_topLevel, which would break iteration
  // over it.
  std::vector<HWND> owned;
  for (HWND h : g_topLevel) {
    Window* o = Find(h);
    if (o && o->owner == owner) owned.push_back(h);
  }
  for (HWND h : owned) {
    if (Window* o = Find(h)) {
      PlaceTopLevelOnTop(o);
      // Recursing after each raise keeps a whole owner chain stacked: owner, then what it owns,
      // then what those own.
      RaiseOwnedAbove(h);
    }
  }
}

// Sends the WM_SIZE (client size, not window size) and WM_MOVE (rect origin, relative to the
// parent's client area) that CreateWindowExW needs after WM_CREATE.
void SendSizeAndMove(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  RECT rc = w->rect;
  RECT client = ClientInSurface(w);
  // E.g. a 200x100 window with WS_BORDER and a shown scroll bar reports 198 - kScrollBarWidth by
  // 98.
  SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
}

void DestroyTree(HWND hwnd);

}  // namespace

// Every public call resolves handles here; a destroyed or never-issued handle gives null.
Window* Find(HWND hwnd) {
  auto it = g_windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == g_windows.end() ? nullptr : it->second.get();
}

std::vector<HWND>& TopLevelZOrder() { return g_topLevel; }

int BorderWidth(const Window* w) { return (w->style & WS_BORDER) ? 1 : 0; }
// A window can carry WS_VSCROLL while vscrollHidden suppresses the bar; it then takes no client
// width.
bool HasVScroll(const Window* w) { return (w->style & WS_VSCROLL) != 0 && !w->vscrollHidden; }

RECT ClientInSurface(const Window* w) {
  int b = BorderWidth(w);
  int width = w->rect.right - w->rect.left;
  int height = w->rect.bottom - w->rect.top;
  // Inset by the border on all sides and narrowed on the right by the scroll bar, then clamped so
  // a window smaller than its frame gets an empty client, not an inverted one: width 1 with a
  // border gives right 0, clamped to left 1.
  RECT rc{b, b, width - b - (HasVScroll(w) ? kScrollBarWidth : 0), height - b};
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

RECT VScrollBarInSurface(const Window* w) {
  int b = BorderWidth(w);
  int width = w->rect.right - w->rect.left;
  int height = w->rect.bottom - w->rect.top;
  // The bar hugs the right border; in a window narrower than the bar its left is clamped to the
  // border.
  RECT rc{width - b - kScrollBarWidth, b, width - b, height - b};
  if (rc.left < b) rc.left = b;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

// Adds the parent's client origin on screen; through ClientScreenRect this climbs every ancestor.
// A child whose parent no longer resolves keeps its rect as if it were already in screen
// coordinates.
RECT ScreenRect(const Window* w) {
  RECT rc = w->rect;
  if (w->parent) {
    if (Window* p = Find(w->parent)) {
      RECT pc = ClientScreenRect(p);
      rc.left += pc.left;
      rc.right += pc.left;
      rc.top += pc.top;
      rc.bottom += pc.top;
    }
  }
  return rc;
}

RECT ClientScreenRect(const Window* w) {
  RECT s = ScreenRect(w);
  RECT c = ClientInSurface(w);
  return RECT{s.left + c.left, s.top + c.top, s.left + c.right, s.top + c.bottom};
}

// Climbs parent links only, not owner links, so an owned pop-up is its own top level; stops at the
// last window that resolves.
HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent) {
    Window* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

// True for hwnd itself as well; IsChild excludes that case.
bool IsAncestorOrSelf(HWND ancestor, HWND hwnd) {
  if (!ancestor) return false;
  for (Window* w = Find(hwnd); w; w = w->parent ? Find(w->parent) : nullptr) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

// Visible only when the window and every ancestor carry WS_VISIBLE; an ancestor that no longer
// resolves counts as hidden.
bool ReallyVisible(const Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->parent) return true;
    w = Find(w->parent);
  }
  return false;
}

// Enabled only when no window on the parent chain is disabled; a broken chain counts as disabled.
bool ReallyEnabled(const Window* w) {
  while (w) {
    if (w->style & WS_DISABLED) return false;
    if (!w->parent) return true;
    w = Find(w->parent);
  }
  return false;
}

namespace {
// Deepest shown child of w under the screen point (w itself when no child is there).
HWND HitTestIn(Window* w, POINT pt) {
  // A point on the border or scroll bar belongs to w itself, never to a child.
  RECT client = ClientScreenRect(w);
  if (!RectContains(client, pt)) return w->handle;
  // From the back of zorder, so the child painted last, on top, is tested first.
  for (auto it = w->zorder.rbegin(); it != w->zorder.rend(); ++it) {
    Window* c = Find(*it);
    // A static text or picture without SS_NOTIFY lets taps through to what lies beneath it.
    if (!c || !(c->style & WS_VISIBLE) || PassesTapsThrough(c->handle)) continue;
    if (RectContains(ScreenRect(c), pt)) return HitTestIn(c, pt);
  }
  return w->handle;
}
}  // namespace

// Null when the point is over no shown top-level window.
HWND HitTest(POINT pt) {
  for (auto it = g_topLevel.rbegin(); it != g_topLevel.rend(); ++it) {
    Window* w = Find(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (RectContains(ScreenRect(w), pt)) return HitTestIn(w, pt);
  }
  return nullptr;
}

// Only A to Z are folded; other letters compare as they are.
std::wstring LowerAscii(const std::wstring& s) {
  std::wstring r = s;
  for (wchar_t& c : r) {
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  }
  return r;
}

std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
  if (!name) return nullptr;
  // An atom arrives as a small integer in the pointer and is found by scanning all classes.
  if (IS_INTRESOURCE(name)) {
    WORD atom = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    for (auto& [key, cls] : g_classes) {
      if (cls->atom == atom) return cls;
    }
    return nullptr;
  }
  auto it = g_classes.find(LowerAscii(name));
  return it == g_classes.end() ? nullptr : it->second;
}

void ForgetAllClasses() {
  g_classes.clear();
  // Atoms restart here, so an atom kept from before may later name a different class.
  g_nextAtom = 0xC000;
}

namespace {

// The destroying flag makes re-entry a no-op, so DestroyWindow from inside WM_DESTROY, or owned
// windows reached twice, cannot recurse again.
void DestroyTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w->destroying) return;
  w->destroying = true;

  // Owned pop-ups go first, then the window hears WM_DESTROY before its children do.
  std::vector<HWND> owned;
  // Only windows created without WS_CHILD ever get an owner, so scanning g_topLevel finds every
  // owned window.
  for (HWND h : g_topLevel) {
    Window* o = Find(h);
    if (o && o->owner == hwnd) owned.push_back(h);
  }
  for (HWND h : owned) DestroyTree(h);

  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  // The Window pointer may be gone after any message, so it is looked up again before each use.
  if (!(w = Find(hwnd))) return;
  // Copied because each child's destruction erases itself from w->children.
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyTree(c);

  w = Find(hwnd);
  if (!w) return;
  // Control data lives until after WM_DESTROY (a control may still answer during it).
  w->control.reset();
  // Paint bookkeeping and the surface are let go before the map entry, which owns the Window, is
  // erased last.
  NotePaintPending(w, false);
  ReleaseSurface(w);
  if (w->parent) {
    if (Window* p = Find(w->parent)) {
      EraseFrom(p->children, hwnd);
      EraseFrom(p->zorder, hwnd);
    }
  } else {
    EraseFrom(g_topLevel, hwnd);
  }
  g_windows.erase(reinterpret_cast<uintptr_t>(hwnd));
}

}  // namespace

void ForgetAllWindows() {
  // Destroy properly so that controls free their data; what is left (a window whose WM_DESTROY
  // re-created windows) is dropped without messages.
  for (int round = 0; round < 4 && !g_topLevel.empty(); ++round) {
    // Each round destroys the current top-level windows; windows created during those destructions
    // get the next round, at most four rounds in all.
    std::vector<HWND> tops = g_topLevel;
    for (HWND h : tops) DestroyWindow(h);
  }
  // Leftovers lose only their surfaces and are then freed with no messages.
  for (auto& [h, w] : g_windows) ReleaseSurface(w.get());
  g_windows.clear();
  g_topLevel.clear();
}

}  // namespace qx::core

namespace qx {
void SetFindWindowHook(FindWindowHook hook) { core::g_findWindowHook = hook; }
}  // namespace qx

using namespace qx::core;

// ---- Classes ----

WORD RegisterClassW(const WNDCLASSW* wc) {
  // Fails with 0 on a missing name, an atom given as the name, or no window procedure.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc) return 0;
  std::wstring key = LowerAscii(wc->lpszClassName);
  // Names compare case-insensitively, so registering "Edit" after "edit" fails.
  if (key.empty() || g_classes.count(key)) return 0;
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->atom = g_nextAtom++;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  // A negative extra-byte count becomes 0.
  cls->cbWndExtra = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
  cls->instance = wc->hInstance;
  cls->background = wc->hbrBackground;
  g_classes[key] = cls;
  return cls->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  // Accepts a name or an atom; the map key is rebuilt from the stored name.
  auto cls = FindClass(className);
  if (!cls) return FALSE;
  g_classes.erase(LowerAscii(cls->name));
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buf, int max) {
  Window* w = Find(hwnd);
  if (!w || !buf || max <= 0) return 0;
  // Copies at most max-1 characters and always terminates: "Button" with max 4 gives "But" and
  // returns 3.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), max - 1);
  std::copy_n(w->cls->name.c_str(), n, buf);
  buf[n] = 0;
  return n;
}

// ---- Creation and destruction ----

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param) {
  // Null for an unknown class, a parent handle that does not resolve, or a WS_CHILD window with no
  // parent.
  std::shared_ptr<WindowClass> cls = FindClass(className);
  if (!cls) return nullptr;
  Window* parentWin = nullptr;
  if (parent) {
    parentWin = Find(parent);
    if (!parentWin) return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  if (child && !parentWin) return nullptr;

  if (!child) {
    // The device has one work area: a top-level window asking for the default gets all of it.
    if (x == CW_USEDEFAULT) {
      x = 0;
      y = qx::kWorkTop;
    }
    if (width == CW_USEDEFAULT) {
      width = qx::kScreenWidth;
      height = qx::kWorkHeight;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  // Negative sizes become 0 so the rect never inverts.
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->handle = reinterpret_cast<HWND>(g_nextHandle);
  g_nextHandle += 2;
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style & ~WS_VISIBLE;  // shown after WM_CREATE
  w->exStyle = exStyle;
  w->extra.assign(static_cast<size_t>(cls->cbWndExtra), 0);
  w->rect = RECT{x, y, x + width, y + height};
  if (child) {
    w->parent = parent;
    // For a child the menu argument is its control id, truncated to int.
    w->id = static_cast<int>(reinterpret_cast<intptr_t>(menuOrId));
  } else if (parentWin) {
    // A non-child given a parent is owned by that parent's top-level window and gets no parent
    // link.
    w->owner = TopLevelOf(parent);
  }
  // An integer-resource title is not stored as text, though it still reaches WM_CREATE in
  // lpszName.
  if (title && !IS_INTRESOURCE(title)) w->text = title;
  HWND hwnd = w->handle;
  // Entered into the table and sibling lists before WM_CREATE, so the window procedure can already
  // use the handle.
  g_windows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(owned);
  if (child) {
    parentWin->children.push_back(hwnd);
    parentWin->zorder.push_back(hwnd);
  } else {
    PlaceTopLevelOnTop(w);
  }
  InvalidateWhole(w, true);

  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = inst;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // WM_CREATE returning -1 cancels creation: the window is destroyed and the caller gets null.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // Any message may destroy the window, so each step checks and reports null rather than a dead
  // handle.
  if (!IsWindow(hwnd)) return nullptr;
  SendSizeAndMove(hwnd);
  if (!IsWindow(hwnd)) return nullptr;
  // WS_VISIBLE was masked off above; showing through ShowWindow sends WM_SHOWWINDOW, raises and
  // activates.
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  // FALSE for an unknown handle or one already being destroyed.
  if (!w || w->destroying) return FALSE;
  bool wasTopLevel = w->parent == nullptr;
  // Focus and activation move away before any WM_DESTROY; if those notifications destroy the
  // window, the call still succeeds.
  FocusLeavesSubtree(hwnd);
  if (wasTopLevel) ActivationLeaves(hwnd);
  if (!Find(hwnd)) return TRUE;
  BumpScreenSerial();
  DestroyTree(hwnd);
  // Activation is recovered only after the whole tree is gone, so it cannot land on a dying
  // window.
  if (wasTopLevel) RecoverActivation();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) { return parent != hwnd && IsAncestorOrSelf(parent, hwnd); }

// ---- Visibility, enabling, position ----

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // Minimizing counts as hiding; any other command shows.
  bool show = !(cmd == SW_HIDE || cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED);
  // No state change sends no message, but showing an already shown top-level window still
  // activates it unless SW_SHOWNA.
  if (show == wasVisible) {
    if (show && !w->parent && cmd != SW_SHOWNA) ActivateTopLevel(hwnd, true);
    return wasVisible;
  }
  // WM_SHOWWINDOW goes out while the style still holds the old state.
  SendMessageW(hwnd, WM_SHOWWINDOW, show, 0);
  if (!(w = Find(hwnd))) return wasVisible;
  if (show) {
    w->style |= WS_VISIBLE;
    // A window coming onto the screen paints over its siblings, as it would on the device.
    if (cmd != SW_SHOWNA) {
      if (w->parent) {
        auto& z = SiblingZOrder(w);
        EraseFrom(z, hwnd);
        z.push_back(hwnd);
      } else {
        PlaceTopLevelOnTop(w);
        RaiseOwnedAbove(hwnd);
      }
    }
    InvalidateWhole(w, true);
    BumpScreenSerial();
    if (!w->parent && cmd != SW_SHOWNA) ActivateTopLevel(hwnd, true);
  } else {
    // Hidden before the focus leaves: a window that hides itself again while it loses the focus
    // (a drop-down list on its kill-focus notification) finds itself hidden already.
    w->style &= ~WS_VISIBLE;
    BumpScreenSerial();
    FocusLeavesSubtree(hwnd);
    if (!(w = Find(hwnd))) return wasVisible;
    if (!w->parent) ActivationLeaves(hwnd);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && ReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  // Checks only the window's own flag, unlike ReallyEnabled, which also checks ancestors.
  return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // Returns the previous disabled state; a call that changes nothing sends no WM_ENABLE.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // A disabled window cannot keep the keyboard.
    HWND focus = GetFocus();
    // Focus anywhere inside the disabled subtree is cleared, not only on the window itself.
    if (focus && IsAncestorOrSelf(hwnd, focus)) SetFocus(nullptr);
  }
  if ((w = Find(hwnd))) {
    if (HasVScroll(w)) PaintNonClient(w);
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT old = w->rect;
  RECT rc = old;
  // Moving keeps the old size: {10,10,110,60} moved to (0,0) becomes {0,0,100,50}.
  if (!(flags & SWP_NOMOVE)) {
    rc.right = x + (old.right - old.left);
    rc.bottom = y + (old.bottom - old.top);
    rc.left = x;
    rc.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // The size applies from the possibly new origin; negative sizes become 0.
    rc.right = rc.left + std::max(cx, 0);
    rc.bottom = rc.top + std::max(cy, 0);
  }
  bool moved = rc.left != old.left || rc.top != old.top;
  bool sized = (rc.right - rc.left) != (old.right - old.left) || (rc.bottom - rc.top) != (old.bottom - old.top);
  w->rect = rc;
  // The old surface no longer fits, so it is released and the whole window invalidated.
  if (sized) {
    ReleaseSurface(w);
    InvalidateWhole(w, true);
  }
  if (!(flags & SWP_NOZORDER)) {
    // Only top-level windows change band; for a child these values just raise it.
    if (!w->parent && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
      if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      else w->exStyle &= ~WS_EX_TOPMOST;
      PlaceTopLevelOnTop(w);
      RaiseOwnedAbove(hwnd);
    } else {
      auto& z = SiblingZOrder(w);
      if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (w->parent) {
          EraseFrom(z, hwnd);
          z.push_back(hwnd);
        } else {
          PlaceTopLevelOnTop(w);
          RaiseOwnedAbove(hwnd);
        }
      } else if (after == HWND_BOTTOM) {
        // Goes first in its list, the bottom of the paint order, whatever its band.
        EraseFrom(z, hwnd);
        z.insert(z.begin(), hwnd);
      } else if (after != hwnd && std::find(z.begin(), z.end(), after) != z.end()) {
        // Just below `after`.
        EraseFrom(z, hwnd);
        // Erased first so the find sees the list without hwnd; an after outside this list leaves
        // the order unchanged.
        z.insert(std::find(z.begin(), z.end(), after), hwnd);
      }
    }
  }
  BumpScreenSerial();
  // Show and hide run after geometry and order are set, and WM_SIZE and WM_MOVE only after them.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (sized || moved) {
    // Each message is guarded by IsWindow, since an earlier handler may have destroyed the window.
    if (sized && IsWindow(hwnd)) {
      RECT client = ClientInSurface(Find(hwnd));
      SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    }
    if (moved && IsWindow(hwnd)) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // Z-order and activation are left alone; repaint only adds a whole invalidation on top of what a
  // size change does.
  if (!SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) return FALSE;
  Window* w = Find(hwnd);
  if (w && repaint) InvalidateWhole(w, true);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // Raises a top-level window's owned windows with it, then activates it.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (!w->parent) ActivateTopLevel(hwnd, true);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rc) {
  Window* w = Find(hwnd);
  if (!w || !rc) return FALSE;
  RECT c = ClientInSurface(w);
  *rc = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rc) {
  Window* w = Find(hwnd);
  if (!w || !rc) return FALSE;
  *rc = ScreenRect(w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  RECT c = ClientScreenRect(w);
  pt->x += c.left;
  pt->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  RECT c = ClientScreenRect(w);
  pt->x -= c.left;
  pt->y -= c.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  // A null from or to means the screen; the shift is from's client origin minus to's, e.g.
  // (100,50) and (30,20) move each point by (70,30).
  int dx = 0, dy = 0;
  if (from) {
    Window* w = Find(from);
    if (!w) return 0;
    RECT c = ClientScreenRect(w);
    dx += c.left;
    dy += c.top;
  }
  if (to) {
    Window* w = Find(to);
    if (!w) return 0;
    RECT c = ClientScreenRect(w);
    dx -= c.left;
    dy -= c.top;
  }
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  // The offset packed in two 16-bit halves, x low and y high; an unknown handle returns 0 with the
  // points untouched.
  return MAKELONG(dx, dy);
}

// ---- Relations ----

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // A child reports its parent; a top-level window reports its owner, or null.
  return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // GW_CHILD gives the first-created child, not the topmost one.
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  // Siblings are walked in creation order, the order a dialog's tab stops follow.
  std::vector<HWND>* sibs = &g_topLevel;
  if (w->parent) {
    Window* p = Find(w->parent);
    if (!p) return nullptr;
    sibs = &p->children;
  }
  if (sibs->empty()) return nullptr;
  // When hwnd is missing from the list, NEXT and PREV give null while FIRST and LAST still answer.
  auto it = std::find(sibs->begin(), sibs->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST:
      return sibs->front();
    case GW_HWNDLAST:
      return sibs->back();
    case GW_HWNDNEXT:
      return (it == sibs->end() || it + 1 == sibs->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == sibs->end() || it == sibs->begin()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetDlgItem(HWND dlg, int id) {
  Window* w = Find(dlg);
  if (!w) return nullptr;
  // Only direct children are searched; with duplicate ids the earliest-created wins.
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (cw && cw->id == id) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->id : 0;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title) {
  std::wstring cls = className && !IS_INTRESOURCE(className) ? LowerAscii(className) : L"";
  // An atom is resolved to its class once and compared by identity; names compare
  // case-insensitively.
  std::shared_ptr<WindowClass> byAtom = className && IS_INTRESOURCE(className) ? FindClass(className) : nullptr;
  // From the top, so the highest match wins; children are never searched and windows being
  // destroyed are skipped.
  for (auto it = g_topLevel.rbegin(); it != g_topLevel.rend(); ++it) {
    Window* w = Find(*it);
    if (!w || w->destroying) continue;
    if (className) {
      if (byAtom ? w->cls != byAtom : LowerAscii(w->cls->name) != cls) continue;
    }
    if (title && w->text != title) continue;
    return w->handle;
  }
  return g_findWindowHook ? g_findWindowHook(className, title) : nullptr;
}

// ---- Text ----

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  // Goes through WM_SETTEXT so the window procedure decides what is stored; a null text is sent as
  // an empty string.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  // Terminated up front so a failed call still leaves an empty string.
  buf[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextW(HWND dlg, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dlg, id), text); }

UINT GetDlgItemTextW(HWND dlg, int id, LPWSTR buf, int max) {
  if (buf && max > 0) buf[0] = 0;
  return static_cast<UINT>(GetWindowTextW(GetDlgItem(dlg, id), buf, max));
}

// ---- Window longs ----

namespace {
bool ExtraSlot(Window* w, int index, size_t size) {
  // True when size bytes from a non-negative index lie inside the extra bytes: with 12 extra bytes
  // and an 8-byte LONG_PTR, index 4 fits and index 8 does not.
  return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}
}  // namespace

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // A null procedure leaves the current one but still returns it.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_ID:
      old = w->id;
      w->id = static_cast<int>(value);
      return old;
    case GWL_STYLE: {
      old = static_cast<LONG_PTR>(w->style);
      // Only border and scroll-bar bits change the non-client layout, so only they drop the
      // surface.
      DWORD oldNc = w->style & (WS_BORDER | WS_VSCROLL);
      w->style = static_cast<DWORD>(value);
      if ((w->style & (WS_BORDER | WS_VSCROLL)) != oldNc) {
        ReleaseSurface(w);
        InvalidateWhole(w, true);
      }
      BumpScreenSerial();
      return old;
    }
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      // Changing WS_EX_TOPMOST here does not move the window between bands; SetWindowPos does
      // that.
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      // Non-negative indexes address the class's extra bytes, copied byte-wise since they need not
      // be aligned; out of range returns 0 and writes nothing.
      if (!ExtraSlot(w, index, sizeof(LONG_PTR))) return 0;
      std::memcpy(&old, &w->extra[static_cast<size_t>(index)], sizeof old);
      std::memcpy(&w->extra[static_cast<size_t>(index)], &value, sizeof value);
      return old;
  }
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    default: {
      if (!ExtraSlot(w, index, sizeof(LONG_PTR))) return 0;
      LONG_PTR v;
      std::memcpy(&v, &w->extra[static_cast<size_t>(index)], sizeof v);
      return v;
    }
  }
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // An index too near the end for a LONG_PTR falls back to a LONG slot, e.g. index 8 of 12 extra
  // bytes with an 8-byte LONG_PTR.
  if (index >= 0 && !ExtraSlot(w, index, sizeof(LONG_PTR))) {
    if (!ExtraSlot(w, index, sizeof(LONG))) return 0;
    LONG old;
    std::memcpy(&old, &w->extra[static_cast<size_t>(index)], sizeof old);
    std::memcpy(&w->extra[static_cast<size_t>(index)], &value, sizeof value);
    return old;
  }
  // Styles are unsigned bit sets; keep them intact through the signed LONG.
  LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, v));
}

LONG GetWindowLongW(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // Same slot-width choice as SetWindowLongW, so both touch the same bytes.
  if (index >= 0 && !ExtraSlot(w, index, sizeof(LONG_PTR))) {
    if (!ExtraSlot(w, index, sizeof(LONG))) return 0;
    LONG v;
    std::memcpy(&v, &w->extra[static_cast<size_t>(index)], sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

// ---- Screen metrics ----

int GetSystemMetrics(int index) {
  // Any metric not listed reports 0.
  switch (index) {
    case SM_CXSCREEN:
      return qx::kScreenWidth;
    case SM_CYSCREEN:
      return qx::kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYVSCROLL:
      return qx::kScrollBarWidth;
    case SM_CYCAPTION:
      return qx::kNavBarHeight;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, LPVOID out, UINT) {
  // Only the work area is answered: full width, from kWorkTop to the screen's bottom.
  if (action != SPI_GETWORKAREA || !out) return FALSE;
  *static_cast<RECT*>(out) = RECT{0, qx::kWorkTop, qx::kScreenWidth, qx::kScreenHeight};
  return TRUE;
}

// Can return a child, and skips hidden windows and pass-through statics as HitTest does.
HWND WindowFromPoint(POINT screenPt) { return HitTest(screenPt); }
