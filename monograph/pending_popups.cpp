// The figure and table windows are not built yet: their links are recognised and open nothing.
#include "monograph/popups.h"

wchar_t g_szFigureName[kFigureNameMax];

void OpenFigureWindow(HWND) {}
void OpenTableWindow(HWND, int) {}
