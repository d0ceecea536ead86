// The figure and table pop-ups opened from monograph links.
#pragma once

#include "platform/win.h"

constexpr size_t kFigureNameMax = 20;
extern wchar_t g_szFigureName[kFigureNameMax];

// Opens the figure named in g_szFigureName over `parent`.
void OpenFigureWindow(HWND parent);
// Opens table n (1 to 315) over `parent`.
void OpenTableWindow(HWND parent, int n);
