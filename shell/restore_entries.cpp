// Every browse window registers its restore entry here, one line a window, so that Back, the
// resume, the History pick and the exit save can re-create it from a trail entry. A window whose
// module exports its own registration function (creator, place reading, focus, list) is
// registered by calling that function; the others are registered with their creator alone.
#include "shell/restore_entries.h"

#include "appendix/bibliography.h"
#include "appendix/browser.h"
#include "appendix/panels.h"
#include "browse/system_browser.h"
#include "navigation/restore.h"

namespace {
HWND CreatePanels(HWND parent, int major, int, int) { return OpenPanels(parent, major); }
HWND CreateBibliography(HWND parent, int major, int, int) { return OpenBibliography(parent, major); }
}  // namespace

void RegisterRestoreEntries() {
  RegisterSystemRestore();
  RegisterAppendixRestore();
  RegisterRestoreEntry('B', {CreatePanels, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('G', {CreateBibliography, nullptr, nullptr, nullptr});
}
