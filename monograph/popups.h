// The figure and table pop-ups opened from monograph links (and, for figures, from the patient
// preparation appendix).
#pragma once

#include <string>

#include "content/pdb.h"
#include "platform/win.h"

// ---- Figure window (class "APPENDIX1") ----

constexpr size_t kFigureNameMax = 10;
constexpr int kIdFigureView = 11;

// The name of the figure to show ("IDBM_T1" ... "IDBM_T9", "IDBM_A1" ... "IDBM_A5"), written by
// the opener just before OpenFigureWindow; it survives the window.
extern wchar_t g_szFigureName[kFigureNameMax];
extern HWND g_hwndFigureView;
extern std::wstring g_szFigureCaption;

struct FigureEntry {
  const wchar_t* name;
  const wchar_t* caption;
  const wchar_t* file;  // in the content folder
};
// The row of the figure table for `name` (exact comparison), or null.
const FigureEntry* FindFigure(const wchar_t* name);

// Opens the figure named in g_szFigureName over `parent`, which owns the window. Openers first
// destroy g_hwndFigure (declared with the application's shared handles), so at most one figure
// window is open.
void OpenFigureWindow(HWND parent);
// The usual opener: names the figure, closes the open one and opens it over `parent`.
void ShowFigure(HWND parent, const wchar_t* name);

// ---- Both ----

// A pop-up belongs to the window that opened it and closes with it. (The platform makes a pop-up's
// owner the top-level window, so an opener that is a child window closes its pop-ups itself.)
void AddPopup(HWND popup, HWND opener);
// Destroys every figure and table window opened over `opener`; with null, every one.
void ClosePopups(HWND opener);

// The close box in a pop-up's title band. Its bitmap is loaded once for each window: AttachCloseBox
// on WM_CREATE, ReleaseCloseBox on WM_DESTROY.
void AttachCloseBox(HWND popup);
void ReleaseCloseBox(HWND popup);
// Draws the window's close box, `side` pixels square, with its top-left corner at (x, y).
void DrawCloseBox(HWND popup, HDC dc, int x, int y, int side);
// Whether a tap at `lp` (client coordinates, as WM_LBUTTONDOWN gives them) falls inside `zone`,
// its edges included.
bool InCloseZone(LPARAM lp, const RECT& zone);

// ---- Table window (class "TableWndClss") ----

constexpr int kIdTableView = 1006;

extern HWND g_hwndTable;
extern std::wstring g_szTableCaption;
// The page of the table shown last, as converted from its markup (without search highlights).
extern std::wstring g_szTablePage;

// Opens table n of "QLXTblMst.pdb" over `parent`: 1 when it is shown, 0 when its record could
// not be had (no window is made).
int OpenTableWindow(HWND parent, int n);
