// Entry points of the dialogs the main window opens itself: the Information dialog.
#pragma once

#include "platform/win.h"

// The Information dialog's procedure (dialog 137).
INT_PTR InformationDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
