// The monograph window (class "MONOGRAPH1"): title bar with the test's name, section bar with
// its drop-down list of sections, and the HTML view that shows one section at a time.
#pragma once

#include "platform/win.h"

constexpr int kIdSectionList = 2000;
constexpr int kIdMonographView = 1004;
constexpr size_t kMonographTitleMax = 258;
constexpr size_t kSectionNameMax = 52;
// Titles of this many characters or more are cut to 26 and "..." in the title bar.
constexpr size_t kTitleCutLength = 27;

extern HWND g_hwndMonographView;
extern wchar_t g_szMonographTitle[kMonographTitleMax];
extern int g_nMonographRecord;
extern wchar_t g_szSectionName[kSectionNameMax];

// Shows test `record` of "QLXest.pdb" titled `title`, re-using the monograph window if it exists.
void OpenMonograph(HWND parent, int record, const wchar_t* title);
LRESULT MonographWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
