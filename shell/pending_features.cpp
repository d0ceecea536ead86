// The History window, Back and Home replay and the exit save
// are not built yet: their entry points open nothing, so the main window's
// steps on the trail and the heading run and the user stays where they are.
#include "navigation/replay.h"

HWND OpenHistoryWindow(HWND) { return nullptr; }
void GoBack(int) {}
void SaveTrailOnExit() {}
