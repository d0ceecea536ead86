/*
 * Moves keyboard focus into a window's first child.
 */
#include "render/focus.h"

void FocusFirstChild(HWND hwnd) {
  HWND child = GetWindow(hwnd, GW_CHILD);
  if (child) SetFocus(child);
}
