// Keyboard focus for composite windows such as the HTML view.
#pragma once

#include "platform/win.h"

// Gives the keyboard focus to the first child window of `hwnd` (none: nothing happens).
void FocusFirstChild(HWND hwnd);
