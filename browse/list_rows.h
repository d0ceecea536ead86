// Rows of the report-view lists of the lookup and its sub-index windows.
#pragma once

#include <string>

#include "platform/commctrl.h"

// Creates a report-view list without a header, single selection, selection always shown,
// full-row selection, text colour RGB(0,0,156) and the normal font, with two columns.
HWND CreateEntryList(HWND parent, int id, int x, int y, int w, int h, int col0, int col1, HIMAGELIST images);
// The 11 × 11 icons of the entry kinds (bitmaps 110, 114, 115).
HIMAGELIST CreateEntryImages();
// Appends a row with `text` and icon `image`; "»" goes into column 1 when the text is wider than
// `widthLimit` pixels. Returns the row.
int AppendEntryRow(HWND list, const std::wstring& text, int image, int widthLimit);
std::wstring RowText(HWND list, int row, int column);
int RowCount(HWND list);
// The row with the focus, searched from the last row up; 0 when none has it.
int FocusedRow(HWND list);
void SelectRow(HWND list, int row);
// The mark shown in column 1 of rows whose name is too wide.
constexpr wchar_t kMoreMark[] = L"\u00bb";
