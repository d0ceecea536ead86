/*
 * Sets up and drives the headless sessions that the application benchmarks share.
 * SynthBenchContent builds the synthetic content in process, once per run. It grows one test's
 * Description and checks where that text lands in the compiled databases. SynthWithQlxpack makes
 * the same kind of content in a child process instead. Every folder made by NewFolder is listed
 * and deleted at exit by a single atexit handler. StartSession writes the state files, resets the
 * platform and the application, and runs start-up through the dialog; the lookup, tap and Home
 * helpers act on that session's globals, so StartSession must run first.
 */
#include "app_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "app_fixture.h"
#include "browse/index_records.h"
#include "browse/lookup.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/error_boxes.h"
#include "content/pdb.h"
#include "navigation/statefile.h"
#include "platform/commctrl.h"
#include "platform/htmlview.h"
#include "platform/internal.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "common/globals.h"
#include "shell/restore_entries.h"
#include "shell/startup.h"
#include "shell/startup_dialog.h"
#include "tools/qlxpack/compile.h"
#include "tools/qlxpack/synth.h"

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& why) {
  fprintf(stderr, "bench_app: %s\n", why.c_str());
  std::abort();
}

std::vector<fs::path>& FoldersToRemove() {
  static std::vector<fs::path> folders;
  return folders;
}

void RemoveFolders() {
  std::error_code ec;
  // The error_code overload keeps a missing or undeletable folder from throwing during exit; such
  // errors are ignored.
  for (const fs::path& dir : FoldersToRemove()) fs::remove_all(dir, ec);
}

fs::path NewFolder(const char* stem) {
  // mkdtemp rewrites the trailing six X's in place, so after the call `pattern` holds the path of
  // the folder it made.
  std::string pattern = (BenchTempRoot() / (std::string(stem) + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) Fail("cannot make a folder in " + BenchTempRoot().string());
  RemoveAtExit(pattern);
  return pattern;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // The stream state is checked after writing, so a file that could not be opened also ends here.
  if (!out) Fail("cannot write " + path.string());
}

// A record's bytes split at its zero bytes, after the 4-byte number.
std::vector<std::string> TestFieldsOf(const std::string& record) {
  std::vector<std::string> fields;
  size_t at = 4;
  // For "\0\0\0\1ab\0c" the fields are "ab" and "c"; a last field with no zero after it runs to
  // the end of the record.
  while (at < record.size()) {
    size_t end = record.find('\0', at);
    if (end == std::string::npos) end = record.size();
    fields.push_back(record.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

HWND Foreground() { return GetForegroundWindow(); }

}  // namespace

fs::path BenchTempRoot() {
  const char* tmp = getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  if (tmp && *tmp) return tmp;
  if (access("/var/tmp", W_OK) == 0) return "/var/tmp";
  return "/tmp";
}

void RemoveAtExit(const fs::path& dir) {
  static std::once_flag once;
  // Registers the handler only once, however many folders are added.
  std::call_once(once, [] {
    FoldersToRemove();  // made before the handler is registered, so it still exists when it runs
    atexit(RemoveFolders);
  });
  FoldersToRemove().push_back(dir);
}

const BenchContent& SynthBenchContent() {
  // A local static, so the content is built on first call only and later calls return the same
  // folder.
  static const BenchContent content = [] {
    BenchContent out;
    out.dir = NewFolder("bench_app_synth");
    qlx::Content c = qlx::SynthContent(4711);  // qlxpack synth's own seed
    // The test to grow: one of the middle of the list whose name carries no markup (the Main
    // Index lists the first tests alone under their own names).
    size_t pick = c.tests.size() / 2;
    while (pick < c.tests.size() && c.tests[pick].name.find('<') != std::string::npos) pick++;
    // Fails when no test from the middle of the list onward has a name without '<'.
    if (pick == c.tests.size()) Fail("no plain test name");
    std::string big;
    // Appends the whole section lists of the following tests, wrapping round to test 0, until
    // there are at least 20 KB; the result can go over 20 KB by up to one test's sections.
    for (size_t t = pick + 1; big.size() < 20 * 1024; t = (t + 1) % c.tests.size())
      for (const std::string& s : c.tests[t].sections) big += s;
    c.tests[pick].sections[5] = big;  // field 6, the Description (section 7)
    out.bigSectionBytes = big.size();

    std::vector<qlx::Database> dbs = qlx::CompileContent(c);
    std::string error;
    if (!qlx::WriteDatabases(dbs, out.dir, &error)) Fail(error);
    WriteText(out.dir / "Dispref.001", "2");

    out.bigSection.name = c.tests[pick].name;
    // d.records is indexed from 0, so the test's record number is pick + 1.
    out.bigSection.testNo = uint32_t(pick + 1);
    // Zero means "not found", which the check after the loop rejects.
    out.bigSection.indexRecord = 0;
    for (const qlx::Database& d : dbs) {
      if (d.file == "QLXest.pdb") {
        // Confirms that sections[5] becomes field 6 of the compiled test record.
        std::vector<std::string> fields = TestFieldsOf(d.records[pick]);
        if (fields.size() < 7 || fields[6] != big) Fail("the grown section is not where the reader looks");
      }
      if (d.file != "QLXIdxMst.pdb") continue;
      for (size_t r = 0; r < d.records.size(); r++) {
        IndexRecord entry;
        const auto* bytes = reinterpret_cast<const unsigned char*>(d.records[r].data());
        // Only an entry with the same name that lists exactly this one test counts; if several
        // match, the last one wins.
        if (SplitIndexRecord(bytes, d.records[r].size(), &entry) && entry.name == out.bigSection.name &&
            entry.tests == std::to_string(pick + 1))
          out.bigSection.indexRecord = entry.self;
      }
    }
    if (!out.bigSection.indexRecord) Fail("the grown test has no Main Index entry of its own");
    return out;
  }();
  return content;
}

fs::path SynthWithQlxpack() {
  fs::path dir = NewFolder("bench_app_qlxpack");
  std::string tool = QLXPACK_PATH, verb = "synth", out = dir.string();
  char* argv[] = {tool.data(), verb.data(), out.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout goes to /dev/null so that synth output does not mix with the benchmark
  // report.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int status = 0;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ) != 0) Fail("cannot run " + tool);
  posix_spawn_file_actions_destroy(&actions);
  // A child killed by a signal, or one that exits with a nonzero status, counts as a failure.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail(tool + " synth " + out + " failed");
  WriteText(dir / "Dispref.001", "2");
  return dir;
}

std::vector<BenchEntry> SingleTestEntries(const fs::path& dir, size_t count) {
  std::vector<BenchEntry> all;
  FILE* db = PdbOpen((dir / "QLXIdxMst.pdb").string().c_str());
  if (!db) Fail("no Main Index in " + dir.string());
  unsigned n = PdbRecordCount(db);
  // Records are numbered from 1 to n here.
  for (unsigned r = 1; r <= n; r++) {
    unsigned length = 0;
    unsigned char* record = PdbReadRecord(db, r, &length);
    IndexRecord entry;
    if (record) {
      // Decoded in place before splitting.
      PdbDecodeRecord(record, length);
      // Entries with no tests, or with a comma-separated list of several, are skipped; atoi reads
      // the single test number.
      if (SplitIndexRecord(record, length, &entry) && !entry.tests.empty() &&
          entry.tests.find(',') == std::string::npos)
        all.push_back({entry.name, entry.self, uint32_t(atoi(entry.tests.c_str()))});
    }
    PdbFreeRecord(record);
  }
  PdbClose(db);
  std::vector<BenchEntry> spread;
  // Index i * size / count spreads the picks evenly: with 1000 entries and count 100 they are 0,
  // 10, …, 990; with 50 entries each is picked twice; with none the result is empty.
  for (size_t i = 0; i < count && !all.empty(); i++) spread.push_back(all[i * all.size() / count]);
  return spread;
}

void StartSession(const fs::path& dir, const std::string& trail, const std::string& sections) {
  // Every session starts from the state files given, not from where the previous one ended.
  std::ofstream(dir / "Navigation.txt", std::ios::binary | std::ios::trunc) << trail;
  // Each temporary stream is flushed and closed at the end of its statement, before start-up reads
  // the files.
  std::ofstream(dir / "Preference.txt", std::ios::binary | std::ios::trunc) << sections;
  QxTestReset();
  QxSetAutoAnswerMessageBoxes(true);
  ResetApplicationState();
  SetContentFolderOverride(dir.wstring());
  HINSTANCE inst = HINSTANCE(uintptr_t(0x400000));
  InitHTMLControl(inst);
  ShowContentErrorsInMessageBoxes();
  RegisterRestoreEntries();
  if (!StartInstance(inst)) Fail("StartInstance failed");
  // The start-up dialog, as WinMain runs it; its modal loop takes the tap on its button.
  QxQueueAction([] {
    HWND enter = GetDlgItem(Foreground(), 1002);
    RECT rc;
    GetWindowRect(enter, &rc);
    QxTap((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  });
  HRSRC res = FindResourceW(inst, MAKEINTRESOURCE(IDD_STARTUP), RT_DIALOG);
  if (!res) Fail("no start-up dialog");
  // Blocks in the dialog's modal loop until the queued tap ends it.
  DialogBoxIndirectParamW(inst, LPCDLGTEMPLATEW(LockResource(LoadResource(inst, res))), g_hwndMain, StartupDlgProc, 0);
  // Handles what the dialog's end left queued, so the check below sees the finished start-up.
  QxPump();
  if (!IsWindowVisible(g_hwndMain) || !g_hwndLookup || SendMessageW(LookupList(), LVM_GETITEMCOUNT, 0, 0) == 0)
    Fail("the main window is not up with the Main Index filled");
}

void ComposeFrame() { qx::ComposeScreen(); }

void IdleAfterFrame() { FlushStateFiles(); }

HWND LookupList() { return GetDlgItem(g_hwndLookup, kIdLookupList); }
HWND LookupBox() { return GetDlgItem(g_hwndLookup, kIdLookupBox); }
HWND LookupScroll() { return GetDlgItem(g_hwndLookup, kIdLookupScroll); }

void TapListRow(HWND list, int row) {
  RECT rc = {};
  // LVM_GETITEMRECT reads which rectangle to return from rc.left on input.
  rc.left = LVIR_BOUNDS;
  if (!SendMessageW(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&rc))) Fail("no such row");
  // x is 40 client pixels in, which lands in column 0; y is the middle of the row.
  POINT pt = {40, (rc.top + rc.bottom) / 2};
  ClientToScreen(list, &pt);
  QxTap(pt.x, pt.y);
}

void GoHomeNow() {
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
  QxPump();
}

bool ShowEntryFirst(const BenchEntry& entry) {
  SetWindowTextW(LookupBox(), CodePageToWideString(std::string_view(entry.name)).c_str());
  QxPump();
  // Typing in the Lookup box moves the page once the messages are pumped, so row 0's record should
  // then be the entry's own.
  return g_pageRecords[0] == int(entry.indexRecord);
}
