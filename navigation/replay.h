// Back and Home, the exit save, and the History window: the trail's entry points the main window
// calls. What they need of a window they reach through the handles of common/globals.h and
// messages, never through a window's header.
#pragma once

#include "platform/win.h"

// Back (mode 0) and the start-up resume (mode 1).
void GoBack(int mode);
// Home: returns to the tab of the trail's base entry and resets the trail.
void GoHome();
// Records the current place in the trail so that the next start returns to it.
void SaveTrailOnExit();
// Opens the History window over `parent`.
HWND OpenHistoryWindow(HWND parent);
