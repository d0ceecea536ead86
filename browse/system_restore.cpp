// The body-system window's restore entry: Back, the start-up resume, the History pick and the
// exit save re-create the window through it, read its position and show its test list again.
#include "browse/system_browser.h"
#include "navigation/restore.h"
#include "navigation/trail.h"

namespace {
// The chosen system and test row, as the trail records them (the row counted from 1).
void RecordSystemPlace(HWND browse) {
  CurrentPlace.major = int(SendMessageW(GetDlgItem(browse, kIdSystemCategoryList), LB_GETCURSEL, 0, 0));
  CurrentPlace.minor = int(SendMessageW(GetDlgItem(browse, kIdSystemTestList), LB_GETCURSEL, 0, 0)) + 1;
}

void ShowSystemList(HWND browse, int) { ShowWindow(GetDlgItem(browse, kIdSystemTestList), SW_SHOW); }
}  // namespace

void RegisterSystemRestore() {
  RegisterRestoreEntry('S', {OpenSystemBrowser, RecordSystemPlace, nullptr, ShowSystemList});
}
