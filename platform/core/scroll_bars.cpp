// The look and geometry of a vertical scroll bar: painting, hit testing and dragging the thumb,
// for the window scroll bars (WS_VSCROLL) the core draws in the non-client area and for the
// SCROLLBAR control alike.
#include <algorithm>

#include "platform/internal.h"

namespace qx {
namespace {

// A thumb is never shorter than this many rows, unless the track itself is shorter.
constexpr int kMinThumb = 8;

// The pixel layout of one bar at one position; Measure builds it afresh on each call and nothing
// keeps it.
struct BarGeometry {
  int arrow = 0;       // height of each arrow box
  int trackTop = 0;    // first pixel row of the track
  int trackLen = 0;    // pixel rows between the arrows
  int thumbLen = 0;    // 0: no thumb (nothing to scroll, or no room)
  int thumbTop = 0;
  int minPos = 0;
  int maxPos = 0;
};

// Arrow boxes are as tall as the bar is wide but at most half its height, so a short bar leaves
// the track no rows. The thumb's share of the track is nPage over the range (as tall as the bar is
// wide when nPage is 0). Example: a bar 16 wide and 200 tall, nMin 0, nMax 99, nPage 10, pos 45:
// arrow 16, trackLen 168, thumbLen 16, maxPos 90, thumbTop = top + 16 + 152 * 45 / 90 = top + 92.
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

// The inverse of Measure's mapping: the top is clamped into the track, and adding travel / 2
// rounds to the nearest position. Example from Measure's numbers: offset 76 gives (76 * 90 + 76) /
// 152 = 45.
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

// The triangle is sized from the box's smaller side less a 3-pixel margin, and never under 1.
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

// The last position at which a whole page still fits, never below nMin; the 64-bit sum keeps nMax
// near INT_MAX from overflowing. Example: nMin 0, nMax 99, nPage 10 gives 90; nPage 200 gives
// -100, raised to 0.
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
  // With nothing to scroll, both arrows are greyed and no thumb is drawn, even on an enabled bar.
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

RECT ScrollBarThumbRect(const RECT& bar, const SCROLLINFO& si) {
  BarGeometry g = Measure(bar, si, si.nPos);
  if (g.thumbLen <= 0) return RECT{0, 0, 0, 0};
  return RECT{bar.left, g.thumbTop, bar.right, g.thumbTop + g.thumbLen};
}

// Arrows are tested before the thumb; a bar without a thumb splits its track at the middle into
// page up and page down. thumbPos gets the current position, clamped to the range.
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

// For a tap in the track: the position that would centre the thumb on the point.
int ScrollBarTrackPos(const RECT& bar, const SCROLLINFO& si, POINT pt) {
  BarGeometry g = Measure(bar, si, si.nPos);
  return PosForThumbTop(g, pt.y - g.thumbLen / 2);
}

// The thumb moves by the pointer's travel since the grab, counted from its place at si.nPos, so
// grab must be the point taken while the bar stood at that same position.
int ScrollBarDragPos(const RECT& bar, const SCROLLINFO& si, POINT grab, POINT pt) {
  BarGeometry g = Measure(bar, si, si.nPos);
  return PosForThumbTop(g, g.thumbTop + (pt.y - grab.y));
}

}  // namespace qx
