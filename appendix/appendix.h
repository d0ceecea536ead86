// The appendix windows the More list opens: the two-level appendix browsers, the organ and
// disease panels and the bibliography.
#pragma once

#include "platform/win.h"

HWND OpenAppendixA(HWND parent, int major, int minor);
HWND OpenAppendixC(HWND parent, int major);
HWND OpenAppendixD(HWND parent, int major, int minor);
HWND OpenAppendixE(HWND parent, int major, int minor);
HWND OpenAppendixF(HWND parent, int major, int minor);
HWND OpenPanels(HWND parent, int major);
HWND OpenBibliography(HWND parent, int major);
