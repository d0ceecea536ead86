// The start-up dialog (dialog 136): the title picture with "Enter Product", then, when
// "Dispref.001" holds exactly "1", the disclaimer with its three choices. It shows the main window
// or posts Exit to it.
#pragma once

#include <string>

#include "platform/win.h"

INT_PTR StartupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The disclaimer choice of "Dispref.001" (at most 7 characters). When the file cannot be opened
// the message "Could not open file." is shown and false is returned.
bool ReadDisclaimerChoice(std::string* choice);
// Rewrites "Dispref.001" with `choice` as one step; shows "Could not open file." when it cannot.
void WriteDisclaimerChoice(const char* choice);
