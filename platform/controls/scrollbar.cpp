// The "SCROLLBAR" control (vertical), drawn and hit-tested as the window scroll bars (WS_VSCROLL)
// of the core are (platform/core/scroll_bars.cpp).
//
// A tap on an arrow sends SB_LINEUP / SB_LINEDOWN, on the track SB_PAGEUP / SB_PAGEDOWN; dragging
// the thumb sends SB_THUMBTRACK with the position at every move; the release sends
// SB_THUMBPOSITION (when the thumb was held) and SB_ENDSCROLL. The control never moves its own
// position: the parent does. A bar with nothing to scroll takes no taps.
#include <algorithm>

#include "platform/controls/control_util.h"

namespace qx {
namespace {

struct ScrollBarData : ControlData {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
  int pressed = -1;         // SB_ code of the part held down, -1 when none
  bool dragging = false;    // the thumb is held
  POINT grab{0, 0};
  SCROLLINFO grabInfo{};    // the scroll information when the thumb was grabbed
};

ScrollBarData* Data(HWND hwnd) { return ctl::State<ScrollBarData>(hwnd); }

RECT BarRect(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

void Clamp(SCROLLINFO& si) {
  if (si.nMax < si.nMin) si.nMax = si.nMin;
  long long range = (long long)si.nMax - si.nMin + 1;
  if ((long long)si.nPage > range) si.nPage = (UINT)range;
  si.nPos = std::clamp(si.nPos, si.nMin, ScrollBarMaxPos(si));
}

void Changed(HWND hwnd, BOOL redraw) {
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

// After a change from `before`: where only the thumb moved, only where it was and where it is now
// look different.
void ChangedFrom(HWND hwnd, const SCROLLINFO& before, const SCROLLINFO& now, BOOL redraw) {
  if (!redraw) return;
  if (before.nMin != now.nMin || before.nMax != now.nMax || before.nPage != now.nPage) {
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  if (before.nPos == now.nPos) return;
  RECT bar = BarRect(hwnd);
  RECT was = ScrollBarThumbRect(bar, before), is = ScrollBarThumbRect(bar, now);
  if (IsRectEmpty(&was) || IsRectEmpty(&is)) {
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  InvalidateRect(hwnd, &was, FALSE);
  InvalidateRect(hwnd, &is, FALSE);
}

LRESULT OnSetScrollInfo(HWND hwnd, BOOL redraw, const SCROLLINFO* in) {
  ScrollBarData* d = Data(hwnd);
  if (!d || !in) return 0;
  const SCROLLINFO before = d->si;
  if (in->fMask & SIF_RANGE) {
    d->si.nMin = in->nMin;
    d->si.nMax = in->nMax;
  }
  if (in->fMask & SIF_PAGE) d->si.nPage = in->nPage;
  if (in->fMask & SIF_POS) d->si.nPos = in->nPos;
  Clamp(d->si);
  ChangedFrom(hwnd, before, d->si, redraw);
  return d->si.nPos;
}

LRESULT OnGetScrollInfo(HWND hwnd, SCROLLINFO* out) {
  ScrollBarData* d = Data(hwnd);
  if (!d || !out) return FALSE;
  if (out->fMask & SIF_RANGE) {
    out->nMin = d->si.nMin;
    out->nMax = d->si.nMax;
  }
  if (out->fMask & SIF_PAGE) out->nPage = d->si.nPage;
  if (out->fMask & SIF_POS) out->nPos = d->si.nPos;
  if (out->fMask & SIF_TRACKPOS) out->nTrackPos = d->dragging ? d->si.nTrackPos : d->si.nPos;
  return TRUE;
}

// Sends WM_VSCROLL to the parent; false when the control died meanwhile.
bool Tell(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (parent) SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(code, pos), (LPARAM)hwnd);
  return IsWindow(hwnd) != FALSE;
}

void OnStylusDown(HWND hwnd, POINT pt) {
  ScrollBarData* d = Data(hwnd);
  if (!d) return;
  int code = 0, pos = 0;
  if (ScrollBarMaxPos(d->si) <= d->si.nMin || !IsWindowEnabled(hwnd)) return;
  if (!ScrollBarHitTest(BarRect(hwnd), d->si, pt, &code, &pos)) return;
  d->pressed = code;
  if (code == SB_THUMBTRACK) {
    d->dragging = true;
    d->grab = pt;
    d->grabInfo = d->si;
    d->si.nTrackPos = pos;
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  Tell(hwnd, code, 0);
}

void OnStylusMove(HWND hwnd, POINT pt) {
  ScrollBarData* d = Data(hwnd);
  if (!d || !d->dragging) return;
  int pos = ScrollBarDragPos(BarRect(hwnd), d->grabInfo, d->grab, pt);
  if (pos == d->si.nTrackPos) return;
  d->si.nTrackPos = pos;
  InvalidateRect(hwnd, nullptr, FALSE);
  Tell(hwnd, SB_THUMBTRACK, pos);
}

void OnStylusUp(HWND hwnd) {
  ScrollBarData* d = Data(hwnd);
  if (!d || d->pressed < 0) return;
  bool dragged = d->dragging;
  int pos = d->si.nTrackPos;
  d->pressed = -1;
  d->dragging = false;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (dragged && !Tell(hwnd, SB_THUMBPOSITION, pos)) return;
  Tell(hwnd, SB_ENDSCROLL, 0);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  ScrollBarData* d = Data(hwnd);
  if (d && dc) {
    SCROLLINFO shown = d->si;
    if (d->dragging) shown.nPos = d->si.nTrackPos;
    PaintScrollBar(dc, BarRect(hwnd), shown, IsWindowEnabled(hwnd) != FALSE);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      Data(hwnd);
      return 0;
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      OnStylusDown(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_MOUSEMOVE:
      OnStylusMove(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      OnStylusUp(hwnd);
      return 0;
    case SBM_SETSCROLLINFO:
      return OnSetScrollInfo(hwnd, (BOOL)wp, (const SCROLLINFO*)lp);
    case SBM_GETSCROLLINFO:
      return OnGetScrollInfo(hwnd, (SCROLLINFO*)lp);
    case SBM_SETPOS: {
      ScrollBarData* d = Data(hwnd);
      if (!d) return 0;
      const SCROLLINFO before = d->si;
      d->si.nPos = (int)wp;
      Clamp(d->si);
      ChangedFrom(hwnd, before, d->si, (BOOL)lp);
      return before.nPos;
    }
    case SBM_GETPOS: {
      ScrollBarData* d = Data(hwnd);
      return d ? d->si.nPos : 0;
    }
    case SBM_SETRANGE: {
      ScrollBarData* d = Data(hwnd);
      if (!d) return 0;
      int old = d->si.nPos;
      d->si.nMin = (int)wp;
      d->si.nMax = (int)lp;
      Clamp(d->si);
      Changed(hwnd, TRUE);
      return old;
    }
    case SBM_GETRANGE: {
      ScrollBarData* d = Data(hwnd);
      if (d && wp) *(int*)wp = d->si.nMin;
      if (d && lp) *(int*)lp = d->si.nMax;
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterScrollBarClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ScrollBarProc;
  wc.lpszClassName = L"SCROLLBAR";
  RegisterClassW(&wc);
}

}  // namespace qx
