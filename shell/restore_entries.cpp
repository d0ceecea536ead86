// Every browse window registers its restore entry here, one line a window, so that Back, the
// resume, the History pick and the exit save can re-create it from a trail entry. A window whose
// module exports its own registration function (creator, place reading, focus, list) is
// registered by calling that function; the others are registered with their creator alone.
#include "shell/restore_entries.h"

#include "browse/system_browser.h"
#include "navigation/restore.h"
#include "appendix/appendix.h"
#include "appendix/bibliography.h"
#include "appendix/panels.h"
#include "browse/system_browser.h"

namespace {
HWND CreateAppendixA(HWND parent, int major, int minor, int) { return OpenAppendixA(parent, major, minor); }
HWND CreateAppendixC(HWND parent, int major, int, int) { return OpenAppendixC(parent, major); }
HWND CreateAppendixD(HWND parent, int major, int minor, int) { return OpenAppendixD(parent, major, minor); }
HWND CreateAppendixE(HWND parent, int major, int minor, int) { return OpenAppendixE(parent, major, minor); }
HWND CreateAppendixF(HWND parent, int major, int minor, int) { return OpenAppendixF(parent, major, minor); }
HWND CreatePanels(HWND parent, int major, int, int) { return OpenPanels(parent, major); }
HWND CreateBibliography(HWND parent, int major, int, int) { return OpenBibliography(parent, major); }
}  // namespace

void RegisterRestoreEntries() {
  RegisterSystemRestore();
  RegisterRestoreEntry('A', {CreateAppendixA, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('C', {CreateAppendixC, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('D', {CreateAppendixD, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('E', {CreateAppendixE, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('F', {CreateAppendixF, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('B', {CreatePanels, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('G', {CreateBibliography, nullptr, nullptr, nullptr});
}
