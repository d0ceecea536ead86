// The application's string table, accelerator table, dialog templates and texts, and their
// registration with the platform.
#include <iterator>

#include "platform/resources.h"
#include "resources/resource_ids.h"

namespace {
// Maps a string ID to a wide literal; any other ID gives nullptr, so callers must check for it.
// The literals have static storage, so the returned pointers stay valid for the whole run.
const wchar_t* String(UINT id) {
  switch (id) {
    case IDS_TITLE: return L"Quellix";
    case IDS_CLASSNAME: return L"QUELLIX";
    default: return nullptr;
  }
}

// A single accelerator: FVIRTKEY makes 'Q' a virtual-key code and FCONTROL requires Ctrl, so
// Ctrl+Q sends command 1.
const ACCEL kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'Q', 1},
};

// Only IDR_ACCELERATORS is known. For any other ID it returns nullptr and leaves *count unset, so
// callers must not read count then. The count comes from std::size, so adding a row to
// kAccelerators needs no other change.
const ACCEL* Accelerators(UINT id, int* count) {
  if (id != IDR_ACCELERATORS) return nullptr;
  *count = int(std::size(kAccelerators));
  return kAccelerators;
}

// Start-up dialog: title picture and "Enter Product", then the disclaimer with three choices.
const DLGITEMTEMPLATEW kStartupItems[] = {
    {L"STATIC", MAKEINTRESOURCE(IDB_TITLE), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 0, 160, 197, 1007},
    {L"BUTTON", L"Enter Product", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 81, 155, 54, 11, 1002},
    {L"EDIT", L"", WS_CHILD | WS_VSCROLL | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY, 0, 1, 1, 135, 130,
     1006},
    {L"BUTTON", L"Agree", WS_CHILD | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 1, 132, 31, 10, 1008},
    {L"BUTTON", L"Agree && Don't Show Again", WS_CHILD | BS_AUTORADIOBUTTON, 0, 39, 132, 100, 10, 1009},
    {L"BUTTON", L"Exit", WS_CHILD | BS_AUTORADIOBUTTON, 0, 1, 149, 34, 11, 1010},
};
// The dialog is a modal popup of 167 by 178 dialog units, and DS_SETFONT makes it use 8-point
// System. Its item count is taken from the array, so it stays in step when items are added. The
// edit box and the three radio buttons have no WS_VISIBLE, so they start hidden. "Agree" carries
// WS_GROUP and starts the radio group that the next two join. "&&" shows as a single ampersand.
const DLGTEMPLATEW kStartupDialog = {
    WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 167, 178, L"", L"System", 8,
    WORD(std::size(kStartupItems)), kStartupItems};

// Information dialog: icon legend, Help text and the About tab.
const DLGITEMTEMPLATEW kInformationItems[] = {
    {L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 102, 153, 33, 13, 1004},
    {L"STATIC", MAKEINTRESOURCE(IDB_ICON_SUBINDEX), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 13, 23, 7, 7, 1013},
    {L"STATIC", L"List of sub index", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 33, 22, 109, 10, 1021},
    {L"STATIC", MAKEINTRESOURCE(IDB_ICON_TESTLIST), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 13, 39, 7, 7, 1014},
    {L"STATIC", L"List of test names", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 33, 38, 109, 10, 1022},
    {L"STATIC", MAKEINTRESOURCE(IDB_ICON_TEST), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 13, 55, 7, 7, 1015},
    {L"STATIC", L"Test to view", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 33, 55, 109, 10, 1023},
    {L"STATIC", MAKEINTRESOURCE(IDB_LEGEND_BACK), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 11, 70, 12, 11, 1016},
    {L"STATIC", L"One step back", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 33, 72, 109, 10, 1024},
    {L"STATIC", MAKEINTRESOURCE(IDB_LEGEND_HOME), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 11, 87, 12, 11, 1017},
    {L"STATIC", L"Home", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 33, 88, 109, 10, 1025},
    {L"STATIC", MAKEINTRESOURCE(IDB_LEGEND_HISTORY), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 11, 103, 12, 11, 1018},
    {L"STATIC", L"History", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 33, 104, 109, 10, 1026},
    {L"STATIC", MAKEINTRESOURCE(IDB_LEGEND_EXIT), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 11, 119, 12, 11, 1019},
    {L"STATIC", L"Exit", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 33, 120, 109, 10, 1027},
    {L"STATIC", MAKEINTRESOURCE(IDB_LEGEND_INFO), WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 11, 135, 12, 11, 1020},
    {L"STATIC", L"Information", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 33, 137, 109, 10, 1028},
    {L"EDIT", L"", WS_CHILD | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY, 0, 2, 14, 134, 37, 1029},
};
// Same frame, size and font as the start-up dialog. It has 18 items: OK, eight bitmap-and-label
// pairs, and a read-only edit (1029) that starts hidden.
const DLGTEMPLATEW kInformationDialog = {
    WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 167, 178, L"", L"System", 8,
    WORD(std::size(kInformationItems)), kInformationItems};

// Returns the address of a static template, or nullptr for an unknown dialog ID.
const DLGTEMPLATEW* Dialog(UINT id) {
  switch (id) {
    case IDD_STARTUP: return &kStartupDialog;
    case IDD_INFORMATION: return &kInformationDialog;
    default: return nullptr;
  }
}

// Only reports whether an icon exists, true just for IDI_APPICON; no icon data is served from
// here.
BOOL HasIcon(UINT id) { return id == IDI_APPICON; }

// Aggregate initialisation is positional, so these functions must stay in the order of
// QxResourceTable's fields. Bitmap lookups go to MakeResourceBitmap.
const QxResourceTable kResources = {String, Accelerators, Dialog, MakeResourceBitmap, HasIcon};
}  // namespace

// The table has static storage, so the pointer handed to the platform stays valid for the life of
// the program. Lookups made before this call cannot reach this table.
void RegisterAppResources() { QxSetResources(&kResources); }

// The two parts of the disclaimer are kept apart and joined, as the content's publisher states
// them separately.
#define QLX_DISCLAIMER_WARRANTY                                                                        \
  L"SAMPLE CONTENT - NOT FOR CLINICAL USE.\r\n\r\n"                                                    \
  L"Disclaimer of warranty. The reference text in this program is provided \"as is\", without "       \
  L"warranty of any kind, express or implied, including warranties of accuracy, completeness, "       \
  L"currency, merchantability or fitness for a particular purpose. Laboratory methods and "          \
  L"reference values differ between laboratories; always follow the values and procedures of the "   \
  L"laboratory that performs the test.\r\n\r\n"
// The warranty part ends in \r\n\r\n, so when the two macros are joined a blank line separates the
// parts.
#define QLX_DISCLAIMER_LIMITATION                                                                      \
  L"Limitation of responsibility. The authors and publishers of this program accept no "            \
  L"responsibility for errors or omissions, or for any consequence of the use of its content. The "  \
  L"program supports, and does not replace, the professional judgement of the clinician, who remains " \
  L"responsible for every decision about the care of a patient."

// Spliced into kAboutText by literal concatenation, so changing it here updates the About text.
#define QLX_VERSION L"Version 1.1"

// Adjacent literals join at compile time into one null-terminated array. kAboutText ends with the
// same two macros, so both texts carry identical wording.
const wchar_t kDisclaimerText[] = QLX_DISCLAIMER_WARRANTY QLX_DISCLAIMER_LIMITATION;

// Paragraphs are separated by \r\n\r\n, the line breaks a multiline edit control needs. The text
// ends with the full disclaimer.
const wchar_t kAboutText[] =
    L"Quellix " QLX_VERSION L"\r\nLaboratory and Diagnostic Tests - a handheld reference for nurses.\r\n\r\n"
    L"The content shipped with this program is sample content written for the Quellix project. It is "
    L"not for clinical use.\r\n\r\n"
    L"Published by the Quellix project. Program and sample content copyright the Quellix authors. "
    L"All rights reserved.\r\n\r\n"
    L"To report a problem, open an issue in the Quellix project's issue tracker: give the version "
    L"above, what you did and what you saw.\r\n\r\n" QLX_DISCLAIMER_WARRANTY QLX_DISCLAIMER_LIMITATION;

// A single line with no line breaks.
const wchar_t kSupportNotice[] =
    L"For questions on operating this software, contact the Quellix project through its issue tracker.";
