// The two-level appendix browsers the More list opens (the panels and the bibliography have
// headers of their own: panels.h, bibliography.h).
#pragma once

#include "platform/win.h"

HWND OpenAppendixA(HWND parent, int major, int minor);
HWND OpenAppendixC(HWND parent, int major);
HWND OpenAppendixD(HWND parent, int major, int minor);
HWND OpenAppendixE(HWND parent, int major, int minor);
HWND OpenAppendixF(HWND parent, int major, int minor);
