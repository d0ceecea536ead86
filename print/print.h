// Printing what the user is reading to a PDF file: the section of the open monograph (or, with
// allSections, every section under its heading), the open table, the appendix page, the panel.
// Each page carries a header with the name of what is printed, the program's name and
// "Sample content, not for clinical use"; the paper follows the locale (print/paper.h).
#pragma once

#include <string>

#include "platform/win.h"

// The PDF of what is on screen, and the name to save it under ("Glucose, Fasting - Specimen");
// false, with `error` said, when nothing printable is on screen or no PDF could be made.
bool PrintOnScreen(bool allSections, std::string* pdf, std::wstring* name, std::string* error);

// Ctrl+P (with Shift: every section): saves the PDF of what is on screen as a new file in the
// user's documents folder, never over an existing one, and says where in a message box over
// `owner` (or what went wrong).
void PrintCommand(HWND owner, bool allSections);

// The script command "print FILE": writes the PDF of what is on screen to FILE, replacing it;
// false, said on standard error, when nothing printable is on screen or FILE cannot be written.
bool PrintScriptCommand(const std::string& rest);
