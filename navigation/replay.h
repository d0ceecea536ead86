// Back, Home, the start-up resume and the exit save: trail entries are read back into
// CurrentPlace and the windows are hidden, destroyed, re-created and shown to match them.
#pragma once

#include "platform/win.h"

// Back (startup 0, the Back button) and the start-up resume (startup 1, run once after
// InitNavigationFiles).
void GoBack(int startup);
// The start-up resume (GoBack with flag 1).
void ResumeLastPlace();
// Back from a monograph: returns to the place the entry now last in the trail records.
void BackToPrevious();
// The body-system window's place: mode 0 from Back, mode 1 from BackToPrevious.
void RestoreSystemPlace(int mode);
// The organ/disease panels window's place: mode 0 from Back, mode 1 from BackToPrevious.
void RestorePanelsPlace(int mode);
// An appendix window ("A", "C", "D", "E", "F", "G") after its monograph closed.
void RestoreAppendixPlace(char letter);
// Returns to the tab of the trail's base entry and resets the trail.
void GoHome();
// Records the current place in the trail (and the section on screen) for the next start.
void SaveTrailOnExit();
// Opens the History window over `parent` (shell/history_window.h).
HWND OpenHistoryWindow(HWND parent);

// Steps shared by the replay and the History window.
// Copies `title` into the heading; ShowTitle also repaints the main window.
void SetTitle(const wchar_t* title);
void ShowTitle(const wchar_t* title);
// Enables or greys the Back button.
void SetBackButton(bool enabled);
// Selects row `item` of the More list (also focused when `focused`).
void SelectMoreItem(int item, bool focused);
// The selected row of a list view, searched from the last row down; 0 when none is.
int LastSelectedRow(HWND listView);
// The selected row of the More list, as LastSelectedRow.
int SelectedMoreItem();
// Closes the lookup's sub-index windows that are open (the test list is destroyed, the detail
// list hidden); either one makes the place the Main Index ("M", major 1).
void CloseLookupSubLists();
// Opens the monograph of test `testNo` under `parent` (the main window when `parent` is gone),
// titled with the test's name, its markup stripped.
void OpenMonographFor(int testNo, HWND parent);
// Destroys a window when it exists and clears the handle.
void DestroyWindowSlot(HWND* hwnd);
// Shows or hides a window when it exists.
void ShowIfAlive(HWND hwnd, int show);
