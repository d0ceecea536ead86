// Painting: update regions, WM_PAINT and WM_ERASEBKGND, the window surfaces that BeginPaint and
// GetDC draw into, the non-client border and scroll bar, and window scroll bars' state.
//
// Every window paints into its own surface, so invalidating a window marks only that window. An
// update region is kept as one rectangle (the union of what was invalidated). Invalidations of a
// window made while its own WM_PAINT is being handled are dropped: it is being painted right then,
// and a handler that invalidates itself must not make paints repeat for ever.
#include "platform/core/core.h"

namespace qx::core {
namespace {

unsigned long g_serial = 1;
int g_pendingPaints = 0;
int g_screenScale = 1;
Surface* g_screenScratch = nullptr;

HWND FirstPendingIn(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (w->updatePending) return hwnd;
  for (HWND c : w->zorder) {
    if (HWND h = FirstPendingIn(c)) return h;
  }
  return nullptr;
}

void MarkUpdate(Window* w, const RECT& clientRect, bool erase) {
  if (w->paintDepth > 0 || w->destroying) return;
  if (w->updatePending) {
    RECT& u = w->update;
    if (clientRect.left < u.left) u.left = clientRect.left;
    if (clientRect.top < u.top) u.top = clientRect.top;
    if (clientRect.right > u.right) u.right = clientRect.right;
    if (clientRect.bottom > u.bottom) u.bottom = clientRect.bottom;
  } else {
    w->update = clientRect;
    NotePaintPending(w, true);
  }
  if (erase) w->eraseNeeded = true;
}

RECT LocalClient(const Window* w) {
  RECT c = ClientInSurface(w);
  return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// Drops the surfaces of a window and its descendants and marks them for a whole repaint.
void RedrawTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  ReleaseSurface(w);
  InvalidateWhole(w, true);
  for (HWND c : w->zorder) RedrawTree(c);
}

int ClampedPos(const SCROLLINFO& si, int pos) {
  int maxPos = si.nPage > 0 ? si.nMax - static_cast<int>(si.nPage) + 1 : si.nMax;
  if (maxPos < si.nMin) maxPos = si.nMin;
  if (pos > maxPos) pos = maxPos;
  if (pos < si.nMin) pos = si.nMin;
  return pos;
}

}  // namespace

void BumpScreenSerial() {
  ++g_serial;
  if (g_serial == 0) g_serial = 1;
}

void NotePaintPending(Window* w, bool pending) {
  if (w->updatePending == pending) return;
  w->updatePending = pending;
  g_pendingPaints += pending ? 1 : -1;
  if (!pending) w->eraseNeeded = false;
}

int PendingPaintCount() { return g_pendingPaints; }

void InvalidateWhole(Window* w, bool erase) { MarkUpdate(w, LocalClient(w), erase); }

void ReleaseSurface(Window* w) {
  DestroySurface(w->surface);
  w->surface = nullptr;
}

HWND NextWindowToPaint() {
  if (g_pendingPaints <= 0) return nullptr;
  for (HWND top : TopLevelZOrder()) {
    if (HWND h = FirstPendingIn(top)) return h;
  }
  return nullptr;
}

void PaintNonClient(Window* w) {
  if (!(w->style & WS_BORDER) && !HasVScroll(w)) return;
  // A window off the screen gets its frame and bar with the paint that follows its showing:
  // drawn now, they would make and fill a surface that the move or resize a window usually gets
  // before it is shown would drop again.
  if (!ReallyVisible(w)) {
    InvalidateWhole(w, true);
    return;
  }
  Surface* surface = WindowSurface(w->handle);
  if (!surface) return;
  int width = w->rect.right - w->rect.left;
  int height = w->rect.bottom - w->rect.top;
  // A DC over the whole window rectangle, non-client parts included.
  RECT whole{0, 0, width, height};
  HDC dc = CreateWindowDC(w->handle, surface, 0, 0, whole);
  if (w->style & WS_BORDER) FrameRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (HasVScroll(w)) {
    RECT bar = VScrollBarInSurface(w);
    if (!Empty(bar)) PaintScrollBar(dc, bar, w->vscroll, ReallyEnabled(w));
  }
  DeleteDC(dc);
  BumpScreenSerial();
}

void PaintNow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  PaintNonClient(w);
  w->paintDepth++;
  SendMessageW(hwnd, WM_PAINT, 0, 0);
  if ((w = Find(hwnd))) {
    w->paintDepth--;
    NotePaintPending(w, false);
  }
}

void ResetPaintState() {
  g_pendingPaints = 0;
  g_screenScale = 1;
  DestroySurface(g_screenScratch);
  g_screenScratch = nullptr;
}

}  // namespace qx::core

namespace qx {

Surface* WindowSurface(HWND hwnd) {
  core::Window* w = core::Find(hwnd);
  if (!w) return nullptr;
  int width = w->rect.right - w->rect.left;
  int height = w->rect.bottom - w->rect.top;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  int scale = core::g_screenScale;
  if (w->surface && !SurfaceIs(w->surface, width, height, scale)) core::ReleaseSurface(w);
  if (!w->surface) w->surface = CreateSurface(width, height, scale, true);
  return w->surface;
}

void SetScreenScale(int n) {
  if (n < 1) n = 1;
  if (n == core::g_screenScale) return;
  core::g_screenScale = n;
  for (HWND top : core::TopLevelZOrder()) core::RedrawTree(top);
  core::BumpScreenSerial();
}

int ScreenScale() { return core::g_screenScale; }

unsigned long ScreenSerial() { return core::g_serial; }

}  // namespace qx

using namespace qx::core;

BOOL InvalidateRect(HWND hwnd, LPCRECT rc, BOOL erase) {
  if (!hwnd) {
    for (HWND top : TopLevelZOrder()) InvalidateRect(top, nullptr, erase);
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT client = LocalClient(w);
  RECT r = rc ? Intersect(*rc, client) : client;
  if (Empty(r) && !Empty(client)) return TRUE;
  MarkUpdate(w, r, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rc) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (!w->updatePending) return TRUE;
  if (!rc || (rc->left <= w->update.left && rc->top <= w->update.top && rc->right >= w->update.right &&
              rc->bottom >= w->update.bottom)) {
    NotePaintPending(w, false);
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->updatePending && ReallyVisible(w)) PaintNow(hwnd);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = Find(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  qx::Surface* surface = qx::WindowSurface(hwnd);
  RECT client = ClientInSurface(w);
  RECT paint{0, 0, 0, 0};
  bool erase = false;
  if (w->updatePending) {
    paint = Intersect(w->update, LocalClient(w));
    erase = w->eraseNeeded;
    NotePaintPending(w, false);
  }
  RECT clip{paint.left + client.left, paint.top + client.top, paint.right + client.left, paint.bottom + client.top};
  HDC dc = qx::CreateWindowDC(hwnd, surface, client.left, client.top, clip);
  ps->hdc = dc;
  ps->rcPaint = paint;
  ps->fErase = FALSE;
  if (erase && dc) ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  if (ps->hdc) DeleteDC(ps->hdc);
  BumpScreenSerial();
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    if (!g_screenScratch) {
      g_screenScratch = qx::CreateSurface(qx::kScreenWidth, qx::kScreenHeight, 1, false);
    }
    return qx::CreateWindowDC(nullptr, g_screenScratch, 0, 0, RECT{0, 0, qx::kScreenWidth, qx::kScreenHeight});
  }
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  qx::Surface* surface = qx::WindowSurface(hwnd);
  RECT client = ClientInSurface(w);
  return qx::CreateWindowDC(hwnd, surface, client.left, client.top, client);
}

int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  DeleteDC(dc);
  BumpScreenSerial();
  return 1;
}

// ---- Window scroll bars ----

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw) {
  if (!si) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
  Window* w = Find(hwnd);
  if (!w || bar != SB_VERT) return 0;
  SCROLLINFO& s = w->vscroll;
  if (si->fMask & SIF_RANGE) {
    s.nMin = si->nMin;
    s.nMax = si->nMax < si->nMin ? si->nMin : si->nMax;
  }
  if (si->fMask & SIF_PAGE) s.nPage = si->nPage;
  if (si->fMask & SIF_POS) s.nPos = si->nPos;
  s.nPos = ClampedPos(s, s.nPos);
  // The bar shows only while there is something to scroll, unless SIF_DISABLENOSCROLL keeps it
  // (greyed). Showing or hiding it changes the client width, which the window is told.
  bool hide = (w->style & WS_VSCROLL) && qx::ScrollBarMaxPos(s) <= s.nMin && !(si->fMask & SIF_DISABLENOSCROLL);
  if (hide != w->vscrollHidden) {
    w->vscrollHidden = hide;
    int pos = s.nPos;
    RECT client = ClientInSurface(w);
    SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    InvalidateRect(hwnd, nullptr, TRUE);
    if (!(w = Find(hwnd))) return pos;
  }
  PaintNonClient(w);
  return w->vscroll.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si) {
  if (!si) return FALSE;
  if (bar == SB_CTL) return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)) ? TRUE : FALSE;
  Window* w = Find(hwnd);
  if (!w || bar != SB_VERT) return FALSE;
  const SCROLLINFO& s = w->vscroll;
  if (si->fMask & SIF_RANGE) {
    si->nMin = s.nMin;
    si->nMax = s.nMax;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s.nPage;
  if (si->fMask & SIF_POS) si->nPos = s.nPos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.nTrackPos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  Window* w = Find(hwnd);
  if (!w || bar != SB_VERT) return 0;
  int old = w->vscroll.nPos;
  w->vscroll.nPos = ClampedPos(w->vscroll, pos);
  PaintNonClient(w);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
  Window* w = Find(hwnd);
  if (!w || bar != SB_VERT) return 0;
  return w->vscroll.nPos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessageW(hwnd, SBM_SETRANGE, static_cast<WPARAM>(min), max);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return IsWindow(hwnd);
  }
  SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
  if (!IsWindow(hwnd) || bar != SB_VERT) return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}
