// The appendix members' entries in the table of restore entries: Back, the History pick, the exit
// save and the start-up resume re-create a member at its category and sub-item and give the focus
// back to its display.
#include "appendix/appendix.h"
#include "appendix/browser.h"
#include "navigation/restore.h"
#include "render/focus.h"

namespace {
HWND CreateA(HWND parent, int major, int minor, int) { return OpenAppendixA(parent, major, minor); }
HWND CreateC(HWND parent, int major, int, int) { return OpenAppendixC(parent, major); }
HWND CreateD(HWND parent, int major, int minor, int) { return OpenAppendixD(parent, major, minor); }
HWND CreateE(HWND parent, int major, int minor, int) { return OpenAppendixE(parent, major, minor); }
HWND CreateF(HWND parent, int major, int minor, int) { return OpenAppendixF(parent, major, minor); }

// The focus goes to the first child of the member's display (its HTML view), as after a choice.
template <char Code>
void FocusDisplay(HWND browse) {
  FocusFirstChild(GetDlgItem(browse, AppendixDisplayId(Code)));
}
}  // namespace

void RegisterAppendixRestore() {
  RegisterRestoreEntry('A', {CreateA, nullptr, FocusDisplay<'A'>, nullptr});
  RegisterRestoreEntry('C', {CreateC, nullptr, FocusDisplay<'C'>, nullptr});
  RegisterRestoreEntry('D', {CreateD, nullptr, FocusDisplay<'D'>, nullptr});
  RegisterRestoreEntry('E', {CreateE, nullptr, FocusDisplay<'E'>, nullptr});
  RegisterRestoreEntry('F', {CreateF, nullptr, FocusDisplay<'F'>, nullptr});
}
