// Every browse window registers its restore entry here, one line a window, so that Back, the
// resume, the History pick and the exit save can re-create it from a trail entry. Each window's
// module exports its registration function (creator, place reading, focus, list).
#include "shell/restore_entries.h"

#include "appendix/bibliography.h"
#include "appendix/browser.h"
#include "appendix/panels.h"
#include "browse/system_browser.h"
#include "find/search_window.h"

void RegisterRestoreEntries() {
  RegisterSystemRestore();
  RegisterAppendixRestore();
  RegisterPanelsRestore();
  RegisterBibliographyRestore();
  RegisterSearchRestore();
}
