// The "Lookup" label and box at the foot of the browsing windows (the test lookup and the
// body-system window), and the keyboard icon beside it that raises the input panel.
#pragma once

#include "platform/win.h"

constexpr int kIdLookupLabel = 1002;
constexpr int kIdLookupBox = 1003;
// A press on the label held this long opens the search window.
constexpr DWORD kLookupHoldMs = 500;

// Creates the label "Lookup" (bold font) at (2, y, 50, 24) and the box at (53, y, 165, 17), both
// visible children of `parent`.
void CreateLookupBox(HWND parent, int y);
// The label lets taps through to `parent`, whose procedure passes its stylus down and up here: a
// press on the label held for kLookupHoldMs and lifted over it asks the main window for the
// search window (kCmdSearch).
void NoteLookupLabelPress(HWND parent, UINT msg, LPARAM lp);
// Moves the label and the box to row y of `parent`.
void PlaceLookupBox(HWND parent, int y);
// Draws the 19 × 14 keyboard icon (bitmap 111) at (x, y).
void DrawKeyboardIcon(HDC dc, int x, int y);

// The keyboard button beside a window's Lookup box: where its icon is drawn and the bands a tap
// hits, lowered (a tap raises the box and the input panel) and raised (a tap lowers them). Each
// browsing window names its own once; painting and the hit test both read it.
struct KeyboardButton {
  int right;        // the icon's x is the window's width less this
  int loweredLess;  // lowered: the icon's y is the window's width less this, which puts it beside
                    // the Lookup box on the device's screen
  int raisedLess;   // raised: the icon's y is the window's (layout) height less this
  RECT raiseTap;    // lowered, a tap strictly inside raises the box
  RECT lowerTap;    // raised, a tap strictly inside lowers it
};
// Draws the button's icon for a window `width` wide whose layout is `height` high.
void DrawKeyboardButton(HDC dc, const KeyboardButton& button, int width, int height, bool raised);
// Whether (x, y) lies strictly inside band.
bool InTapBand(const RECT& band, int x, int y);
