// The history store: "History.txt" after each test opened.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "content_fixture.h"
#include "monograph/document.h"
#include "navigation/history.h"
#include "navigation/statefile.h"
#include "platform/commctrl.h"
#include "common/globals.h"

namespace {
TEST(History, EntriesAfterATest) {
  std::string thirteen;
  for (int n = 1; n <= 13; n++) thirteen += std::to_string(n) + "@T" + std::to_string(n) + ";";
  struct {
    const char* name;
    std::string before;
    int test;
    std::string after;
  } cases[] = {
      {"first entry", "", 812, "812@Hemoglobin;"},
      {"a new test is appended", "812@Hemoglobin;", 77, "812@Hemoglobin;77@Hemoglobin;"},
      {"a known test moves to the end with its stored name", "812@Old;77@B;5@C;", 812, "77@B;5@C;812@Old;"},
      {"12 is not 120", "12@A;120@B;7@C;", 12, "120@B;7@C;12@A;"},
      {"120 is not 12", "120@B;12@A;", 12, "120@B;12@A;"},
      {"the 14th test drops the oldest", thirteen, 99, thirteen.substr(thirteen.find(';') + 1) + "99@Hemoglobin;"},
  };
  for (auto& c : cases) EXPECT_EQ(HistoryWithTest(c.before, c.test, "Hemoglobin"), c.after) << c.name;
  std::string longName(600, 'x');
  EXPECT_EQ(HistoryWithTest("", 1, longName), "1@" + std::string(510, 'x') + ";");
  EXPECT_EQ(HistoryWithTest("2@a;", 1, longName), "2@a;1@" + std::string(100, 'x') + ";");
}

class HistoryFile : public AppTest {};

TEST_F(HistoryFile, AddToHistoryWritesAndEnablesTheButton) {
  WriteDatabase(dir_, "QLXest.pdb", {TestRecordBytes(1, "Glucose", {"s"}), TestRecordBytes(2, "Insulin", {"s"})});
  WriteFile("Dispref.001", "2");
  Start();
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHistory, 0), TBSTATE_INDETERMINATE);
  AddTestToHistory(2);
  EXPECT_EQ(ReadFile("History.txt"), "2@Insulin;");
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHistory, 0), TBSTATE_ENABLED);
  AddTestToHistory(1);
  AddTestToHistory(2);
  EXPECT_EQ(ReadFile("History.txt"), "1@Glucose;2@Insulin;");
  std::filesystem::remove(dir_ / "History.txt");
  AddTestToHistory(1);
  EXPECT_FALSE(FileExists("History.txt")) << "a missing history is not created here";
}

// The history is written once the program is idle after the test shows. When that write fails,
// the file keeps what it held, and the History button must follow the file as it is, not the
// entry that never reached it: greyed while the history is still empty, enabled once it is not.
StateFileStep g_failedStep;
bool FailHistory(StateFileStep step, const std::string& path) {
  return step == g_failedStep && path.find("History.txt") != std::string::npos;  // the file or its ".tmp"
}

TEST_F(HistoryFile, AHistoryWriteThatFailsLaterLeavesTheButtonAsTheFileIs) {
  struct Case {
    const char* what;
    StateFileStep step;  // the step that fails when the write is made
    const char* before;  // the file's contents when the test is opened
    LRESULT button;      // the History button's state afterwards
  } cases[] = {
      {"the new contents cannot be written, empty history", StateFileStep::Write, "", TBSTATE_INDETERMINATE},
      {"the new file cannot replace the old, empty history", StateFileStep::Rename, "", TBSTATE_INDETERMINATE},
      {"the new file cannot replace the old, one entry", StateFileStep::Rename, "1@Glucose;", TBSTATE_ENABLED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    WriteDatabase(dir_, "QLXest.pdb", {TestRecordBytes(1, "Glucose", {"s"}), TestRecordBytes(2, "Insulin", {"s"})});
    WriteFile("Dispref.001", "2");
    WriteFile("History.txt", c.before);
    Start();
    g_failedStep = c.step;
    SetStateFileFaultHook(FailHistory);
    AddTestToHistory(2);
    EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHistory, 0), TBSTATE_ENABLED)
        << "until the write is made, the history holds the test";
    FlushStateFiles();  // the idle moment
    SetStateFileFaultHook(nullptr);
    EXPECT_EQ(ReadFile("History.txt"), c.before);
    EXPECT_FALSE(FileExists("History.txt.tmp"));
    EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHistory, 0), c.button);
  }
  // A file removed before the idle moment stays removed, and the button follows it.
  TearDown();
  SetUp();
  WriteDatabase(dir_, "QLXest.pdb", {TestRecordBytes(1, "Glucose", {"s"}), TestRecordBytes(2, "Insulin", {"s"})});
  WriteFile("Dispref.001", "2");
  WriteFile("History.txt", "");
  Start();
  AddTestToHistory(1);
  std::filesystem::remove(dir_ / "History.txt");
  FlushStateFiles();
  EXPECT_FALSE(FileExists("History.txt"));
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHistory, 0), TBSTATE_INDETERMINATE);
}
}  // namespace
