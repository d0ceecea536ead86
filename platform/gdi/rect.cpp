// Rectangle helpers. A rectangle holds the pixels from left to right - 1 and top to bottom - 1;
// one with no pixels is empty.
#include <algorithm>

#include "platform/win.h"

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom) {
  if (!rc) return FALSE;
  *rc = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }

// A null rectangle counts as empty, and so does an inverted one: {5,0,3,4} has right 3 <= left 5.
BOOL IsRectEmpty(LPCRECT rc) { return !rc || rc->right <= rc->left || rc->bottom <= rc->top; }

BOOL PtInRect(LPCRECT rc, POINT pt) {
  // Right and bottom edges are excluded: in {0,0,10,10}, (9,5) is inside and (10,5) is not.
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx;
  rc->right += dx;
  rc->top += dy;
  rc->bottom += dy;
  return TRUE;
}

// A negative dx or dy shrinks the rectangle, and nothing stops it turning inverted.
BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left -= dx;
  rc->right += dx;
  rc->top -= dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b) {
  if (!out || !a || !b) return FALSE;
  // r is built before out is written, so out may be a or b.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Disjoint inputs, such as {0,0,5,5} and {6,0,9,5}, give left 6 past right 5; out is then
  // emptied.
  if (IsRectEmpty(&r)) {
    SetRectEmpty(out);
    return FALSE;
  }
  *out = r;
  return TRUE;
}

BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b) {
  if (!out || !a || !b) return FALSE;
  // An empty input adds nothing: {0,0,0,0} with {2,2,4,4} gives {2,2,4,4}, not {0,0,4,4}.
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    SetRectEmpty(out);
    return FALSE;
  }
  if (ea) *out = *b;
  else if (eb) *out = *a;
  else
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
  // Two empty rectangles with different coordinates compare unequal.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
