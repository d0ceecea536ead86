// The "SCROLLBAR" control (vertical) and the scroll bar geometry, painting and hit testing shared
// with the window scroll bars (WS_VSCROLL) that the core draws in the non-client area.
//
// A tap on an arrow sends SB_LINEUP / SB_LINEDOWN, on the track SB_PAGEUP / SB_PAGEDOWN; dragging
// the thumb sends SB_THUMBTRACK with the position at every move; the release sends
// SB_THUMBPOSITION (when the thumb was held) and SB_ENDSCROLL. The control never moves its own
// position: the parent does. A bar with nothing to scroll takes no taps.
#include <algorithm>

#include "platform/controls/control_util.h"

namespace qx {
namespace {

constexpr int kMinThumb = 8;

struct BarGeometry {
  int arrow = 0;       // height of each arrow box
  int trackTop = 0;    // first pixel row of the track
  int trackLen = 0;    // pixel rows between the arrows
  int thumbLen = 0;    // 0: no thumb (nothing to scroll, or no room)
  int thumbTop = 0;
  int minPos = 0;
  int maxPos = 0;
};

BarGeometry Measure(const RECT& bar, const SCROLLINFO& si, int pos) {
  BarGeometry g;
  int width = bar.right - bar.left;
  int height = bar.bottom - bar.top;
  g.arrow = std::max(0, std::min(width, height / 2));
  g.trackTop = bar.top + g.arrow;
  g.trackLen = std::max(0, height - 2 * g.arrow);
  g.minPos = si.nMin;
  g.maxPos = ScrollBarMaxPos(si);
  if (g.maxPos <= g.minPos) return g;
  long long range = (long long)si.nMax - si.nMin + 1;
  int len = si.nPage ? (int)(g.trackLen * (long long)si.nPage / range) : width;
  len = std::max(len, std::min(kMinThumb, g.trackLen));
  if (len >= g.trackLen) return g;  // no room to move a thumb
  g.thumbLen = len;
  pos = std::clamp(pos, g.minPos, g.maxPos);
  g.thumbTop = g.trackTop + (int)((long long)(g.trackLen - len) * (pos - g.minPos) / (g.maxPos - g.minPos));
  return g;
}

int PosForThumbTop(const BarGeometry& g, int thumbTop) {
  int travel = g.trackLen - g.thumbLen;
  if (g.thumbLen == 0 || travel <= 0) return g.minPos;
  long long offset = std::clamp(thumbTop - g.trackTop, 0, travel);
  long long span = (long long)g.maxPos - g.minPos;
  return g.minPos + (int)((offset * span + travel / 2) / travel);
}

// The bar's greys: track, arrow boxes and their frames, the thumb and its frame, a greyed arrow.
constexpr COLORREF kTrack = RGB(238, 238, 238);
constexpr COLORREF kArrowBox = RGB(220, 220, 220);
constexpr COLORREF kArrowFrame = RGB(115, 115, 115);
constexpr COLORREF kThumb = RGB(184, 184, 184);
constexpr COLORREF kThumbFrame = RGB(89, 89, 89);
constexpr COLORREF kArrowGreyed = RGB(153, 153, 153);

void FillBox(HDC dc, const RECT& box, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

void FrameBox(HDC dc, const RECT& box, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &box, brush);
  DeleteObject(brush);
}

void Arrow(HDC dc, const RECT& box, bool up, bool enabled) {
  double w = box.right - box.left, h = box.bottom - box.top;
  FillBox(dc, box, kArrowBox);
  FrameBox(dc, box, kArrowFrame);
  double cx = box.left + w / 2, cy = box.top + h / 2;
  double half = std::max(1.0, std::min(w, h) / 2 - 3);
  double tip = up ? cy - half / 2 - 0.5 : cy + half / 2 + 0.5;
  double base = up ? cy + half / 2 + 0.5 : cy - half / 2 - 0.5;
  PointF corners[3] = {{cx, tip}, {cx - half, base}, {cx + half, base}};
  FillSmoothPolygon(dc, corners, 3, enabled ? RGB(0, 0, 0) : kArrowGreyed);
}

}  // namespace

int ScrollBarMaxPos(const SCROLLINFO& si) {
  long long top = si.nPage ? (long long)si.nMax - si.nPage + 1 : si.nMax;
  return (int)std::max<long long>(si.nMin, top);
}

void PaintScrollBar(HDC dc, const RECT& bar, const SCROLLINFO& si, bool enabled) {
  int width = bar.right - bar.left;
  int height = bar.bottom - bar.top;
  if (width <= 0 || height <= 0) return;
  BarGeometry g = Measure(bar, si, si.nPos);
  FillBox(dc, bar, kTrack);
  bool live = enabled && g.thumbLen > 0;
  if (g.arrow > 0) {
    Arrow(dc, RECT{bar.left, bar.top, bar.right, bar.top + g.arrow}, true, live);
    Arrow(dc, RECT{bar.left, bar.bottom - g.arrow, bar.right, bar.bottom}, false, live);
  }
  if (live) {
    RECT thumb{bar.left, g.thumbTop, bar.right, g.thumbTop + g.thumbLen};
    FillBox(dc, thumb, kThumb);
    FrameBox(dc, thumb, kThumbFrame);
  }
}

bool ScrollBarHitTest(const RECT& bar, const SCROLLINFO& si, POINT pt, int* code, int* thumbPos) {
  if (pt.x < bar.left || pt.x >= bar.right || pt.y < bar.top || pt.y >= bar.bottom) return false;
  BarGeometry g = Measure(bar, si, si.nPos);
  int hit;
  if (pt.y < bar.top + g.arrow) {
    hit = SB_LINEUP;
  } else if (pt.y >= bar.bottom - g.arrow) {
    hit = SB_LINEDOWN;
  } else if (g.thumbLen == 0) {
    hit = pt.y < g.trackTop + g.trackLen / 2 ? SB_PAGEUP : SB_PAGEDOWN;
  } else if (pt.y < g.thumbTop) {
    hit = SB_PAGEUP;
  } else if (pt.y >= g.thumbTop + g.thumbLen) {
    hit = SB_PAGEDOWN;
  } else {
    hit = SB_THUMBTRACK;
  }
  if (code) *code = hit;
  if (thumbPos) *thumbPos = std::clamp(si.nPos, g.minPos, g.maxPos);
  return true;
}

int ScrollBarTrackPos(const RECT& bar, const SCROLLINFO& si, POINT pt) {
  BarGeometry g = Measure(bar, si, si.nPos);
  return PosForThumbTop(g, pt.y - g.thumbLen / 2);
}

int ScrollBarDragPos(const RECT& bar, const SCROLLINFO& si, POINT grab, POINT pt) {
  BarGeometry g = Measure(bar, si, si.nPos);
  return PosForThumbTop(g, g.thumbTop + (pt.y - grab.y));
}

// ---- The SCROLLBAR control ----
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

LRESULT OnSetScrollInfo(HWND hwnd, BOOL redraw, const SCROLLINFO* in) {
  ScrollBarData* d = Data(hwnd);
  if (!d || !in) return 0;
  if (in->fMask & SIF_RANGE) {
    d->si.nMin = in->nMin;
    d->si.nMax = in->nMax;
  }
  if (in->fMask & SIF_PAGE) d->si.nPage = in->nPage;
  if (in->fMask & SIF_POS) d->si.nPos = in->nPos;
  Clamp(d->si);
  Changed(hwnd, redraw);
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
      int old = d->si.nPos;
      d->si.nPos = (int)wp;
      Clamp(d->si);
      Changed(hwnd, (BOOL)lp);
      return old;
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
