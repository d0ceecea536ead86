// Restoring the browse windows of the More list by the trail's place code.
//
// Back, the start-up resume, the History pick and the exit save act on the window that a trail
// entry names ("S" body systems, "A" "C" "D" "E" "F" appendices, "B" panels, "G" bibliography)
// without knowing those windows: each window's module fills in one RestoreEntry and registers it
// under its code letter. The module exports a registration function (for example
// `void RegisterSystemRestore()`) that calls RegisterRestoreEntry; the shell calls every such
// function once at start-up (RegisterRestoreEntries, shell/restore_entries.cpp). Registration is
// an explicit call, never a static initialiser, so it survives static linking.
//
// Contract of an entry (all calls run on the user-interface thread, inside Back, the resume, the
// History pick or the exit save; CurrentPlace holds the place being restored):
//
//   create(parent, major, minor, testNo)   required
//     Creates the window of this code for the place (major, minor, testNo), exactly as the
//     window's own creator does when called with those values (the More list's "S" row calls it
//     with 0, 0, 0; "D" with 0, -1; "C" with 0 ...; arguments a creator does not take are
//     ignored). It is a child of `parent` (the main window), becomes the browse window: it sets
//     g_hwndContent (the dispatch sets it again from the result), and returns it; nullptr when it
//     could not be created. It does what the creator does for those values, trail included: the
//     system window's creator appends its "S" entry and opens the test of a non-negative testNo.
//     The caller sets the title, the More item and the Back button; create need not.
//
//   recordPlace(browse)                    optional (nullptr: nothing to read)
//     Copies the window's current position into CurrentPlace, for the fields the window does
//     not keep up to date itself while the user moves: "S" major = selected body system
//     (control 2001), minor = selected test row (control 1000) + 1; "B" major = selected panel
//     of the panel list (control 101); "G" minor = first visible line of the text (control
//     1103). Appendices that keep CurrentPlace current leave this nullptr. The callers decide
//     when to call it (the exit save, the History pick, Back's system-list restore).
//
//   focus(browse)                          optional (nullptr: the focus goes to the main window)
//     Gives the keyboard focus to the control that Back returns the user to ("D" first child of
//     control 2002, "E" of 3001, "C" of 3000, "A" of 10, "F" of 108, "G" the text control 1103).
//
//   showList(browse, select)               optional (nullptr: nothing is shown)
//     Shows the window's own list again after a monograph has closed over it: "S" shows the
//     test list (control 1000); "B" hides the panel text (control 103), shows the panel list
//     (control 101) and, when select is not negative, makes row `select` its current selection.
//
// Titles and More list rows of the codes are fixed and live here (PlaceTitle, MoreItemOf), so
// an entry carries behaviour only.
#pragma once

#include "platform/win.h"

struct RestoreEntry {
  HWND (*create)(HWND parent, int major, int minor, int testNo);
  void (*recordPlace)(HWND browse);
  void (*focus)(HWND browse);
  void (*showList)(HWND browse, int select);
};

// Registers (or replaces) the entry of code letter `code`; an entry whose create is nullptr
// removes the registration.
void RegisterRestoreEntry(char code, const RestoreEntry& entry);
// The entry registered for `code`, nullptr when none is.
const RestoreEntry* FindRestoreEntry(char code);

// Dispatch, each doing nothing (or returning nullptr) when the code has no entry or the entry no
// such function.
// Creates the window of `code` as the browse window and stores it in g_hwndContent.
HWND CreateBrowseWindow(char code, HWND parent, int major, int minor, int testNo);
// recordPlace on the browse window, when it exists.
void RecordBrowsePlace(char code);
// focus on the browse window; the main window gets the focus when the entry has none.
void FocusBrowseWindow(char code);
void ShowBrowseList(char code, int select);

// The heading of a browse place ("Bibliography" for "G" ...); nullptr for other codes.
const wchar_t* PlaceTitle(char code);
// The More list row of a browse place code: "S" 0, "D" 1, "E" 2, "C" 3, "B" 4, "A" 5, "F" 6,
// "G" 7; -1 for other codes.
int MoreItemOf(char code);
