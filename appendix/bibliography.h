// The bibliography (class "BibWndClass", place code "G"): the reference list in a read-only text
// control, and a bar of letter cells below it that bring the first reference of a letter to the
// top of the view.
#pragma once

#include <string>

#include "platform/win.h"

constexpr int kIdBibText = 1103;
constexpr int kIdBibFirstCell = 1104;  // " A"
constexpr int kIdBibTopCell = 1132;    // " TOP"
constexpr int kIdBibSpacer = 1130;     // the two empty statics beside the cells

struct BibCell {
  int id;
  const wchar_t* text;   // the control's own text
  int x, y;
  wchar_t letter;        // a reference of this letter starts after a line feed
  const wchar_t* label;  // painted while highlighted
};
// The letter cells in creation order; there are no cells for E, I, X and Z.
extern const BibCell kBibCells[];
extern const int kBibCellCount;

// The cell of a control id, or null for ids that are no cell.
const BibCell* BibCellOf(int id);

// The widened bibliography text held by the window.
extern std::wstring g_bibText;

// Creates the bibliography under the main window and makes it the browse window. A non-zero
// `restore`, or a non-zero CurrentPlace.minor, scrolls the text down CurrentPlace.minor lines
// (the first visible line recorded by the History window and the exit save).
HWND OpenBibliography(HWND parent, int restore);
LRESULT BibliographyWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Scrolls the first occurrence of `text` to the top of the view; nothing when there is none.
void JumpToText(const wchar_t* text);
// The first visible line of the bibliography text, 0 when there is no bibliography window.
int BibliographyFirstLine();
// Registers the bibliography's entry in the table of restore entries ("G": re-created and
// scrolled to the recorded line, the first visible line read back as the place, the text
// focused).
void RegisterBibliographyRestore();
