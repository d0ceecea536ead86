// Process start-up: the HTML view library, the single-instance check, the main window created
// hidden, the state files, the start-up dialog and the message loop.
#pragma once

#include "platform/win.h"

int WinMain(HINSTANCE inst, HINSTANCE prev, LPWSTR cmdLine, int show);
// True when the main window exists and start-up may go on; false when the process must end
// (another instance runs, or the main window could not be created).
BOOL StartInstance(HINSTANCE inst);

// Runs the message loop until WM_QUIT and returns its code.
int RunMessageLoop(HACCEL accel);
