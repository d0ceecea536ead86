// The state files replayed through a started program: the input is cut at "|||" into
// "Navigation.txt", "Preference.txt" and "History.txt" (a missing piece removes the file), and
// then the start-up's file initialisation and resume run on them, followed by the steps the last
// byte chooses (Back, the History window with a pick, the exit save and Home), as a user's taps
// would run them. The program is started once; each input is a restart in the main window the
// previous one left: the windows that input opened over what the start made are closed first, as
// the end of the program closes them (the resume opens the place it reads anew: over the last
// input's windows it left one more window at every input).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <set>
#include <string_view>
#include <vector>

#include "content/content_path.h"
#include "content/error_boxes.h"
#include "content_fixture.h"
#include "fuzz/harness.h"
#include "shell/history_window.h"
#include "navigation/replay.h"
#include "navigation/statefile.h"
#include "navigation/trail.h"
#include "platform/htmlview.h"
#include "platform/testing.h"
#include "common/globals.h"
#include "shell/restore_entries.h"
#include "shell/startup.h"

namespace {
using fuzz::Check;
const char* const kFiles[] = {"Navigation.txt", "Preference.txt", "History.txt"};

std::string g_dir;
std::set<HWND> g_started;  // the top-level windows and the main window's children the start made

void CleanUp() {
  // The windows of the started program (and their surfaces) go before the folder does.
  QxTestReset();
  for (const char* f : kFiles) {
    remove((g_dir + "/" + f).c_str());
    remove((g_dir + "/" + f + ".tmp").c_str());
  }
  for (const char* db : {"QLXest.pdb", "QLXIdxMst.pdb", "QLXTstName.pdb", "QLXIdxDtl.pdb", "Dispref.001"})
    remove((g_dir + "/" + db).c_str());
  rmdir(g_dir.c_str());
}

// A content folder with a few tests and index entries, and the program started on it.
bool StartProgram() {
  g_dir = fuzz::MakeScratchFolder("fuzz_replay");
  atexit(CleanUp);
  std::vector<std::string> index, tests;
  for (int n = 1; n <= 30; n++) {
    index.push_back(IndexRecordBytes(uint32_t(n), "Entry " + std::to_string(n), std::to_string(n)));
    tests.push_back(TestRecordBytes(uint32_t(n), "Test <sub>" + std::to_string(n) + "</sub>", {"a", "b", "c", "d"}));
  }
  WriteDatabase(g_dir, "QLXIdxMst.pdb", index);
  WriteDatabase(g_dir, "QLXTstName.pdb", index);
  WriteDatabase(g_dir, "QLXIdxDtl.pdb", {});
  WriteDatabase(g_dir, "QLXest.pdb", tests);
  SetContentFolderOverride(std::wstring(g_dir.begin(), g_dir.end()));
  QxTestReset();
  QxSetAutoAnswerMessageBoxes(true);
  ShowContentErrorsInMessageBoxes();  // as the program does
  HINSTANCE inst = HINSTANCE(uintptr_t(0x400000));
  InitHTMLControl(inst);
  RegisterRestoreEntries();
  Check(StartInstance(inst));
  ShowWindow(g_hwndMain, SW_SHOW);
  for (HWND w = GetWindow(g_hwndMain, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) g_started.insert(w);
  for (HWND w = GetWindow(g_hwndMain, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) g_started.insert(w);
  return true;
}

// Closes the top-level windows and the main window's children that the start did not make.
void CloseOpenedWindows() {
  std::vector<HWND> opened;
  for (HWND w = GetWindow(g_hwndMain, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
    if (!g_started.count(w)) opened.push_back(w);
  for (HWND w = GetWindow(g_hwndMain, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (!g_started.count(w)) opened.push_back(w);
  for (HWND w : opened)
    if (IsWindow(w)) DestroyWindow(w);
}

void WriteAll(const uint8_t* data, size_t size) {
  // A history replacement the last input left waiting for the idle time (a pick in the History
  // window) is made first: made later, it would overwrite the file written here.
  MakeWaitingReplacements();
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  bool more = true;
  for (const char* name : kFiles) {
    std::string path = g_dir + "/" + name;
    if (!more) {
      remove(path.c_str());
      continue;
    }
    size_t cut = all.find("|||", at);
    std::string_view piece = all.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at);
    fuzz::WriteFile(path, piece.data(), piece.size());
    more = cut != std::string_view::npos;
    at = more ? cut + 3 : all.size();
  }
}

void Command(int id) { SendMessageW(g_hwndMain, WM_COMMAND, WPARAM(id), 0); }

void CheckPlace() { Check(strnlen(CurrentPlace.code, sizeof CurrentPlace.code) < sizeof CurrentPlace.code); }

// Picks row `row` of the History window, when it is open and has the row.
void PickHistoryRow(int row) {
  HWND history = FindWindowW(L"HistoryClass", nullptr);
  if (!history) return;
  HWND list = GetDlgItem(history, kIdHistoryList);
  int rows = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  Check(rows >= 0 && rows <= kHistoryRows);
  if (row >= rows) return;
  SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
  SendMessageW(history, WM_COMMAND, MAKEWPARAM(kIdHistoryList, LBN_SELCHANGE), LPARAM(list));
  Check(!IsWindow(history));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = StartProgram();
  (void)started;
  if (size > 4096) return 0;
  uint8_t steps = size ? data[size - 1] : 0;

  WriteAll(data, size);
  InitNavigationFiles();
  GoBack(1);
  CheckPlace();
  // Then, as the last byte chooses: Back up to three times, the History window with a pick (a
  // row taken from the same byte) and Back, and the exit save with the resume of what it wrote
  // and Home. Each input takes some of the steps, so an input costs half the whole walk on
  // average while every order of them stays one byte away.
  for (int i = 0; i < (steps & 3); i++) Command(kCmdBack);
  CheckPlace();
  if (steps & 0x40) {
    Command(kCmdHistory);
    PickHistoryRow((steps >> 2) & 15);
    if (HWND history = FindWindowW(L"HistoryClass", nullptr)) DestroyWindow(history);
    Command(kCmdBack);
    CheckPlace();
  }
  if (steps & 0x80) {
    SaveTrailOnExit();
    CheckPlace();
    GoBack(1);
    Command(kCmdHome);
    CheckPlace();
  }
  CloseOpenedWindows();
  QxClearMessageBoxes();
  return 0;
}
