// The table window is not built yet: table links are recognised and open nothing.
#include "monograph/popups.h"

HWND g_hwndTable;
std::wstring g_szTableCaption;

int OpenTableWindow(HWND, int) { return 0; }
