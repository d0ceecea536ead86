// The trail and section-stack files: every operation on a table of file contents, missing and
// broken files, and failures injected at each file step.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "content/content_path.h"
#include "kill_steps.h"
#include "navigation/sections.h"
#include "navigation/statefile.h"
#include "navigation/trail.h"
#include "platform/testing.h"

namespace fs = std::filesystem;

namespace {
// Fixture that gives each test its own empty folder under the system temp directory and makes it
// the content folder, so the trail, section and history files are read and written there. The
// fault hook is cleared both before and after each test, so failures injected by one test can't
// reach the next.
class StateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    QxTestReset();
    // The folder name joins the process id and the test name, so tests and concurrent runs never
    // share files. remove_all first clears anything left by an earlier run that was killed.
    dir_ = fs::temp_directory_path() / ("qlx-trail-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SetContentFolderOverride(dir_.wstring());
    SetStateFileFaultHook(nullptr);
  }
  void TearDown() override {
    SetStateFileFaultHook(nullptr);
    // The override is cleared before the folder is deleted, so nothing after this test resolves
    // state-file names into a folder that no longer exists.
    SetContentFolderOverride(L"");
    fs::remove_all(dir_);
  }
  // Binary mode writes the bytes exactly as given, so tests can set up malformed or unterminated
  // contents with no newline translation.
  void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // For a missing file the stream fails and this returns "", the same as for an empty file. The
  // tests therefore call Exists to tell a missing file from an empty one.
  std::string Read(const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const char* name) { return fs::exists(dir_ / name); }
  // Sets the place that AppendPlace writes. For example, Place("T", 57, 3, -1) followed by
  // AppendPlace appends "T@57@3@-1;".
  void Place(const char* code, int major, int minor, int testNo) {
    SetPlaceCode(code);
    CurrentPlace.major = major;
    CurrentPlace.minor = minor;
    CurrentPlace.testNo = testNo;
  }
  fs::path dir_;
};

// A first start creates the trail with the base entry ";M@1@0@0;", an empty section stack ";" and
// an empty history. A later start leaves an existing trail unchanged but pops the stack top:
// ";2;5;" sets currentSection to 5 and leaves ";2;".
TEST_F(StateFiles, InitCreatesMissingFilesAndKeepsExistingOnes) {
  InitNavigationFiles();
  EXPECT_EQ(Read("Navigation.txt"), ";M@1@0@0;");
  EXPECT_EQ(Read("Preference.txt"), ";");
  EXPECT_TRUE(Exists("History.txt"));
  EXPECT_EQ(Read("History.txt"), "");
  EXPECT_STREQ(CurrentPlace.code, "M");

  Write("Navigation.txt", ";M@3@0@0;T@57@3@-1;");
  Write("Preference.txt", ";2;5;");
  currentSection = 2;
  InitNavigationFiles();
  EXPECT_EQ(Read("Navigation.txt"), ";M@3@0@0;T@57@3@-1;");
  EXPECT_EQ(Read("Preference.txt"), ";2;") << "an existing stack is popped at start";
  EXPECT_EQ(currentSection, 5);
}

// One trail operation applied to a file content, and what the file and the entry become.
struct TrailCase {
  const char* name;
  const char* before;      // nullptr: no file
  const char* operation;   // peek, pop, popUnlessBase, settle0, settle1
  const char* after;       // nullptr: no file
  const char* entry;       // entry returned by the peek ("" when none)
  int result;              // SettleSystemEntry's result, -1 when not asked
};

TEST_F(StateFiles, TrailOperations) {
  // These rows show the format rules: only bytes up to the last ';' count, and the leading ';' is
  // optional. Settling with 1 turns S@0@0@0 into S@0@1@0 and returns 0, removes any other S entry
  // and returns 1, and leaves an M entry alone. Settling with 0 removes S@0@0@0 as well.
  const TrailCase cases[] = {
      {"peek of an appended entry", ";M@1@0@0;T@57@3@-1;", "peek", ";M@1@0@0;T@57@3@-1;", "T@57@3@-1;", -1},
      {"pop removes the last entry", ";M@1@0@0;T@57@3@-1;", "pop", ";M@1@0@0;", "", -1},
      {"pop can remove the base", ";M@1@0@0;", "pop", ";", "", -1},
      {"pop keeps the base when asked", ";M@1@0@0;", "popUnlessBase", ";M@1@0@0;", "", -1},
      {"pop unless base removes others", ";M@1@0@0;S@2@4@-1;", "popUnlessBase", ";M@1@0@0;", "", -1},
      {"bytes after the last ; are skipped", ";M@1@0@0;T@5@1@2;xyz", "peek", ";M@1@0@0;T@5@1@2;xyz", "T@5@1@2;", -1},
      {"empty file: nothing to pop", "", "pop", "", "", -1},
      {"only the leading ;", ";", "pop", ";", "", -1},
      {"no ; at all", "garbage", "pop", "garbage", "", -1},
      {"missing file", nullptr, "pop", nullptr, "", -1},
      {"no leading ;", "M@1@0@0;", "peek", "M@1@0@0;", "M@1@0@0;", -1},
      {"settle 1 replaces S@0@0@0", ";M@2@0@0;S@0@0@0;", "settle1", ";M@2@0@0;S@0@1@0;", "", 0},
      {"settle 1 removes another S entry", ";M@2@0@0;S@2@4@-1;", "settle1", ";M@2@0@0;", "", 1},
      {"settle 1 leaves an M entry", ";M@2@0@0;", "settle1", ";M@2@0@0;", "", 1},
      {"settle 0 removes S@0@0@0 too", ";M@2@0@0;S@0@0@0;", "settle0", ";M@2@0@0;", "", 1},
  };
  for (const TrailCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier rows leave a file behind, so it is removed first. That way a nullptr row really
    // starts with no file.
    fs::remove(dir_ / "Navigation.txt");
    if (c.before) Write("Navigation.txt", c.before);
    std::string op = c.operation;
    int result = -1;
    if (op == "peek") {
      std::string entry;
      // -2 is a sentinel that no valid offset takes. It is only checked when the peek reports
      // success.
      long position = -2;
      bool found = PeekLastEntry(&entry, &position);
      EXPECT_EQ(entry, c.entry);
      // found must be true exactly when the row expects a non-empty entry, so an empty entry never
      // counts as found.
      EXPECT_EQ(found, *c.entry != 0);
      if (found) {
        // position is the entry's byte offset in the original contents. For ";M@1@0@0;T@57@3@-1;"
        // it is 9, the length of the base entry.
        EXPECT_EQ(std::string(c.before).substr(size_t(position), entry.size()), entry);
      }
    } else if (op == "pop") {
      PopLastEntry();
    } else if (op == "popUnlessBase") {
      PopLastEntryUnlessBase();
    } else if (op == "settle0") {
      result = SettleSystemEntry(0);
    } else if (op == "settle1") {
      result = SettleSystemEntry(1);
    }
    // Non-settle rows keep result at -1, which matches the -1 in their table row. A stray settle
    // result would therefore fail.
    EXPECT_EQ(result, c.result);
    if (c.after) {
      EXPECT_EQ(Read("Navigation.txt"), c.after);
    } else {
      EXPECT_FALSE(Exists("Navigation.txt"));
    }
  }
}

TEST_F(StateFiles, AppendResetAndBaseEntries) {
  Write("Navigation.txt", ";M@1@0@0;");
  Place("T", 57, 3, -1);
  AppendPlace();
  EXPECT_EQ(Read("Navigation.txt"), ";M@1@0@0;T@57@3@-1;");
  Place("B", 2, 0, -1);
  AppendPlace();
  std::string entry;
  long position;
  ASSERT_TRUE(PeekLastEntry(&entry, &position));
  // ParseEntry loads the peeked entry into CurrentPlace. This shows that an appended entry,
  // including its -1, reads back field for field.
  ParseEntry(entry.c_str());
  EXPECT_STREQ(CurrentPlace.code, "B");
  EXPECT_EQ(CurrentPlace.major, 2);
  EXPECT_EQ(CurrentPlace.testNo, -1) << "negative numbers read back unchanged";

  int tab = 0, item = 0;
  // Reads the numbers of the first entry. The base ";M@1@0@0;" gives tab 1 and item 0.
  ASSERT_TRUE(ReadBaseEntry(&tab, &item));
  EXPECT_EQ(tab, 1);
  EXPECT_EQ(item, 0);

  Place("M", 0, 0, 0);
  // The argument limits how many bytes are read. The first 9 bytes hold only the base entry, so
  // nothing is loaded and major keeps the 0 set by Place. The full size reaches T@57@3@-1.
  ReadSecondEntry(9);
  EXPECT_EQ(CurrentPlace.major, 0) << "a 9-byte trail has no second entry";
  ReadSecondEntry(TrailFileSize());
  EXPECT_EQ(CurrentPlace.major, 57);
  EXPECT_EQ(CurrentPlace.minor, 3);

  // Resetting to 2, then 3, then 1 shows that each reset rewrites the whole trail to a single base
  // entry rather than adding one.
  for (int t : {2, 3, 1}) {
    ResetTrail(t);
    EXPECT_EQ(Read("Navigation.txt"), ";M@" + std::to_string(t) + "@0@0;");
  }
  // Once the trail is removed, neither reset nor append recreates it.
  fs::remove(dir_ / "Navigation.txt");
  ResetTrail(2);
  EXPECT_FALSE(Exists("Navigation.txt")) << "only an existing trail is rewritten";
  AppendPlace();
  EXPECT_FALSE(Exists("Navigation.txt")) << "appending does not create the trail";
}

TEST_F(StateFiles, ParseEntryFields) {
  // Fields are split on '@'. A missing or non-numeric field becomes 0, an overflowing one is
  // clamped to 2147483647, and the code keeps at most 7 characters, so "LONGCODE12" gives
  // "LONGCOD".
  struct {
    const char* entry;
    const char* code;
    int major, minor, testNo;
  } cases[] = {
      {"T@57@3@-1;", "T", 57, 3, -1},
      {"B@2@0@-1;", "B", 2, 0, -1},
      {"S@4;", "S", 4, 0, 0},          // missing fields are 0
      {"G@x@7@0;", "G", 0, 7, 0},      // non-numeric is 0
      {"T@99999999999@1@1;", "T", 2147483647, 1, 1},  // clamped, not undefined
      {"LONGCODE12@1@2@3;", "LONGCOD", 1, 2, 3},
      {"", "", 0, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ParseEntry(c.entry);
    EXPECT_STREQ(CurrentPlace.code, c.code);
    EXPECT_EQ(CurrentPlace.major, c.major);
    EXPECT_EQ(CurrentPlace.minor, c.minor);
    EXPECT_EQ(CurrentPlace.testNo, c.testNo);
  }
}

// Preference.txt holds the section stack as ';'-terminated numbers with the top last. A pop moves
// the top into currentSection. An empty or missing stack leaves currentSection unchanged, a
// non-numeric top gives 0, and bytes after the last ';' are dropped.
TEST_F(StateFiles, SectionStack) {
  struct {
    const char* before;
    const char* operation;  // pop, push12, reset
    const char* after;
    int section;            // currentSection afterwards (starting from 2)
  } cases[] = {
      {";2;5;", "pop", ";2;", 5},
      {";", "pop", ";", 2},
      {"", "pop", "", 2},
      {";12;", "pop", ";", 12},
      {";", "push12", ";12;", 2},
      {";3;5;7;", "reset", ";", 2},
      {";abc;", "pop", ";", 0},
      {";2;5;junk", "pop", ";2;", 5},
      {"9;", "pop", "", 9},  // no leading ";": the value starts the file
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.operation);
    Write("Preference.txt", c.before);
    currentSection = 2;
    std::string op = c.operation;
    if (op == "pop") PopSection();
    if (op == "push12") PushSection(12);
    if (op == "reset") ResetSections();
    EXPECT_EQ(Read("Preference.txt"), c.after);
    EXPECT_EQ(currentSection, c.section);
  }
  // With Preference.txt missing, pop, push and reset do nothing: currentSection keeps 7 and no
  // file appears.
  fs::remove(dir_ / "Preference.txt");
  currentSection = 7;
  PopSection();
  PushSection(3);
  ResetSections();
  EXPECT_EQ(currentSection, 7);
  EXPECT_FALSE(Exists("Preference.txt")) << "push and reset create nothing";
}

TEST_F(StateFiles, ReplacementsWaitForOneFlush) {
  Write("Navigation.txt", ";M@1@0@0;T@57@3@-1;");
  // Flushing first clears anything pending, so the count starts at 0.
  FlushStateFiles();
  ASSERT_EQ(UnflushedStateFiles(), 0u);
  ResetTrail(2);
  std::string once = Read("Navigation.txt");
  ResetTrail(2);
  EXPECT_EQ(Read("Navigation.txt"), once) << "the new contents are there before any flush";
  EXPECT_FALSE(Exists("Navigation.txt.tmp"));
  // Pending work is counted per file, not per replacement. Two resets of the same file leave one
  // pending flush.
  EXPECT_EQ(UnflushedStateFiles(), 1u) << "a file replaced twice is flushed once";
  FlushStateFiles();
  EXPECT_EQ(UnflushedStateFiles(), 0u);
  EXPECT_EQ(Read("Navigation.txt"), once);
}

// A replacement that waits for the program to be idle leaves the file as it was until then, and
// is made before anything uses the file by name, and by the flush; a later one supersedes it.
TEST_F(StateFiles, AReplacementWaitingForIdleIsMadeBeforeTheFileIsUsed) {
  const wchar_t* history = L"History.txt";
  // Each use touches History.txt in a different way. after is what the file holds once the waiting
  // replacement has been made and the use applied.
  struct Case {
    const char* what;
    std::function<void()> use;
    const char* after;
  } cases[] = {
      {"read", [&] { std::string text; EXPECT_TRUE(ReadStateFile(history, &text)); EXPECT_EQ(text, "2@B;1@A;"); },
       "2@B;1@A;"},
      {"size", [&] { EXPECT_EQ(StateFileSize(history), 8); }, "2@B;1@A;"},
      {"read at", [&] { char c = 0; EXPECT_EQ(ReadStateFileAt(history, 0, &c, 1), 1); EXPECT_EQ(c, '2'); },
       "2@B;1@A;"},
      {"append", [&] { AppendStateFile(history, "3@C;"); }, "2@B;1@A;3@C;"},
      {"cut", [&] { TruncateStateFile(history, 4); }, "2@B;"},
      {"group", [&] { StateFileEdit edit(history); AppendStateFile(history, "3@C;"); }, "2@B;1@A;3@C;"},
      {"replacement", [&] { ReplaceStateFile(history, "4@D;", true); }, "4@D;"},
      {"later waiting replacement", [&] { EXPECT_TRUE(ReplaceStateFileWhenIdle(history, "5@E;", true)); FlushStateFiles(); },
       "5@E;"},
      {"flush", [] { FlushStateFiles(); }, "2@B;1@A;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("History.txt", "1@A;2@B;");
    // Flushing clears whatever the previous row left pending, so each row starts with only its own
    // waiting replacement.
    FlushStateFiles();
    ASSERT_TRUE(ReplaceStateFileWhenIdle(history, "2@B;1@A;", true));
    EXPECT_EQ(Read("History.txt"), "1@A;2@B;") << "the file waits for the idle time";
    EXPECT_FALSE(Exists("History.txt.tmp"));
    EXPECT_GE(UnflushedStateFiles(), 1u);
    c.use();
    EXPECT_EQ(Read("History.txt"), c.after);
    FlushStateFiles();
    EXPECT_EQ(Read("History.txt"), c.after) << "nothing waits any more";
    EXPECT_EQ(UnflushedStateFiles(), 0u);
  }
  fs::remove(dir_ / "History.txt");
  // On a missing file the call returns false and queues nothing, so the file is not created later.
  EXPECT_FALSE(ReplaceStateFileWhenIdle(history, "1@A;", true)) << "a missing file stays missing";
  EXPECT_EQ(UnflushedStateFiles(), 0u);
}

// Changes that only add to the end of a file or only cut it are made in the file itself, the
// others by a replacement (a new file renamed over it); each is flushed once the program is idle.
TEST_F(StateFiles, GrowthAndCutsStayInTheFile) {
  const wchar_t* nav = L"Navigation.txt";
  // Each case runs one change. inPlace says whether the file keeps its inode, meaning it was
  // changed in place, or gets a new one, meaning a new file was renamed over it.
  struct Case {
    const char* what;
    const char* file;
    const char* before;
    std::function<void()> change;
    const char* after;
    bool inPlace;
  } cases[] = {
      {"group that appends", "Navigation.txt", ";M@1@0@0;",
       [&] {
         StateFileEdit edit(nav);
         AppendStateFile(nav, "T@3@0@7;");
         AppendStateFile(nav, "T@3@0@8;");
       },
       ";M@1@0@0;T@3@0@7;T@3@0@8;", true},
      {"group that cuts", "Navigation.txt", ";M@1@0@0;T@3@0@7;T@3@0@8;",
       [&] {
         StateFileEdit edit(nav);
         TruncateStateFile(nav, 18);
         TruncateStateFile(nav, 9);
       },
       ";M@1@0@0;", true},
      {"group that cuts and appends", "Navigation.txt", ";M@1@0@0;T@3@0@7;",
       [&] {
         StateFileEdit edit(nav);
         // 9 bytes is exactly the base entry ";M@1@0@0;". Cutting and then appending in one group
         // makes the file a replacement rather than an in-place edit.
         TruncateStateFile(nav, 9);
         AppendStateFile(nav, "T@3@0@8;");
       },
       ";M@1@0@0;T@3@0@8;", false},
      {"cut", "Navigation.txt", ";M@1@0@0;T@3@0@7;", [&] { TruncateStateFile(nav, 9); }, ";M@1@0@0;", true},
      {"sections reset", "Preference.txt", ";3;5;", [] { ResetSections(); }, ";", true},
      {"sections reset, no leading ;", "Preference.txt", "3;5;", [] { ResetSections(); }, ";", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.file, c.before);
    FlushStateFiles();
    // The inode is taken after the flush, so it belongs to the file as it stands before the
    // change.
    struct stat before {};
    ASSERT_EQ(stat((dir_ / c.file).c_str(), &before), 0);
    c.change();
    EXPECT_EQ(Read(c.file), c.after);
    struct stat after {};
    ASSERT_EQ(stat((dir_ / c.file).c_str(), &after), 0);
    // Equal inodes mean the same file was edited. A different inode means a rename replaced it.
    // ResetSections on "3;5;" must replace, because ";" is not a prefix of the old contents.
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << "changed in place";
    EXPECT_FALSE(Exists((std::string(c.file) + ".tmp").c_str()));
    // Exactly one change is pending, whether it was made in place or by rename, until the next
    // flush.
    EXPECT_EQ(UnflushedStateFiles(), 1u) << "the change waits for the flush";
  }
}

// A fault hook returns true for the step that should fail. These hooks ignore the string argument
// and fail on a single step each.
bool FailRename(StateFileStep step, const std::string&) { return step == StateFileStep::Rename; }
bool FailWrite(StateFileStep step, const std::string&) { return step == StateFileStep::Write; }
bool FailRead(StateFileStep step, const std::string&) { return step == StateFileStep::Read; }

// A failed write or rename during a reset keeps the old trail and leaves no .tmp file behind. A
// failed read while popping leaves the trail untouched.
TEST_F(StateFiles, FailedStepsLoseNothing) {
  Write("Navigation.txt", ";M@1@0@0;T@57@3@-1;");
  for (StateFileFaultHook hook : {FailRename, FailWrite}) {
    SetStateFileFaultHook(hook);
    ResetTrail(2);
    SetStateFileFaultHook(nullptr);
    EXPECT_EQ(Read("Navigation.txt"), ";M@1@0@0;T@57@3@-1;");
    EXPECT_FALSE(Exists("Navigation.txt.tmp"));
  }
  SetStateFileFaultHook(FailRead);
  PopLastEntry();
  SetStateFileFaultHook(nullptr);
  EXPECT_EQ(Read("Navigation.txt"), ";M@1@0@0;T@57@3@-1;") << "a failed read stops the scan";
}

// A kill at any step of a change of several steps leaves the file as it was or as the change
// leaves it: the body-system entry settled, a trail file created at the first start, a section
// pushed and popped.
TEST_F(StateFiles, KillAtAnyStepLeavesTheOldOrTheNewFile) {
  // Each case gives the file to watch, its starting contents, the change, and the set of contents
  // allowed after a kill. "<missing>" stands for the file being absent.
  struct Case {
    const char* what;
    const char* file;
    const char* before;  // nullptr: missing
    std::function<void()> change;
    std::set<std::string> allowed;
  } cases[] = {
      {"system entry settled", "Navigation.txt", ";M@2@0@0;S@0@0@0;", [] { SettleSystemEntry(1); },
       {";M@2@0@0;S@0@0@0;", ";M@2@0@0;S@0@1@0;"}},
      {"trail popped", "Navigation.txt", ";M@1@0@0;T@3@1@-1;", [] { PopLastEntry(); }, {";M@1@0@0;T@3@1@-1;", ";M@1@0@0;"}},
      {"first start", "Navigation.txt", nullptr, [] { InitNavigationFiles(); }, {"<missing>", ";M@1@0@0;"}},
      {"section popped", "Preference.txt", ";2;5;", [] { PopSection(); }, {";2;5;", ";2;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The helper is given the setup, the change, a snapshot of the file and the allowed contents.
    // Its result is the number of kills made, and the test requires at least one.
    int kills = killsteps::KillAtEveryStep(
        [&] {
          // Removing before writing gives every run the same start, including a missing file when
          // before is nullptr.
          fs::remove(dir_ / c.file);
          if (c.before) Write(c.file, c.before);
        },
        c.change, [&] { return Exists(c.file) ? Read(c.file) : std::string("<missing>"); }, c.allowed);
    EXPECT_GT(kills, 0);
  }
}
}  // namespace
