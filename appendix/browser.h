// The two-level appendix browser: one window design shared by five appendices (patient
// preparation "A", nursing diagnoses "C", age-specific communication "D", natural products "E",
// standard precautions "F"). A header strip names the chosen category and drops down the list of
// categories; a lighter sub-header strip names the chosen sub-item and drops down the category's
// sub-items; an HTML view shows the chosen text. Each member differs only by the data of its row
// in the member table (browser.cpp).
//
// The openers (OpenAppendixA, C, D, E, F) are declared with the other More-list windows
// in appendix/appendix.h.
#pragma once

#include <string>

#include "platform/win.h"

constexpr int kIdCategoryList = 2000;
constexpr int kIdSubItemList = 2001;

// The display of member A, D or E, whichever was created last.
extern HWND g_hwndAppendixView;

// The display control id of the member with place code `code` ('A', 'C', 'D', 'E' or 'F'), 0 for
// any other code.
int AppendixDisplayId(char code);

// The texts now held for the header and the sub-header strip of member `code` (empty for an
// unknown code or a closed window). Read by the tests and the benchmarks.
std::wstring AppendixHeaderText(char code);
std::wstring AppendixSubHeaderText(char code);
// The text member `code` shows in its display (HTML, as the display was given it); empty when
// the display shows none.
std::wstring AppendixPageText(char code);
// Whether member `code` is in its two-level state (both strips shown).
bool AppendixTwoLevel(char code);

// Registers the five members in the table of restore entries (navigation/restore.h), so that
// Back, the History pick, the exit save and the resume re-create them and focus their display.
void RegisterAppendixRestore();
