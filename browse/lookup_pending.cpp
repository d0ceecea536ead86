// The lookup window is not built yet.
#include "browse/lookup.h"

HWND OpenLookupWindow(HWND) { return nullptr; }
void SearchFromLookupBox(HWND) {}
