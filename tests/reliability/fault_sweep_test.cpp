// A scripted use of the whole program on the sample content, run once cleanly and then once for
// every state-file step it takes (each open, read, write, rename, truncation and sync of
// "Navigation.txt", "Preference.txt", "History.txt" and "Dispref.001"), with that one step
// failing. After the command during which the step failed, each state file holds what it held
// before that command or what the clean run left after it; the program goes on to the end of the
// use; every state file stays well-formed; and a failure on the disclaimer choice file is told
// with "Could not open file.", while the others pass without a message.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/globals.h"
#include "content/content_path.h"
#include "navigation/statefile.h"
#include "platform/testing.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

const char* const kStateFiles[] = {"Navigation.txt", "Preference.txt", "History.txt", "Dispref.001"};

// Two runs of the program on one folder. The first: the start-up dialog and the disclaimer,
// agreed for good (the choice file is rewritten); a test opened from the lookup list (trail and
// history); another section; Back; a second test; the History window and a pick from it; Home;
// a test again; Exit with its exit save. The second: the resume into that test's monograph,
// Back, Exit.
const std::vector<std::vector<std::string>> kRuns = {
    {"tap 150 286", "tap 120 248", "tap 150 286", "tap 60 207", "tap 230 77", "tap 60 123", "tap 14 308",
     "tap 60 261", "tap 62 308", "tap 60 57", "tap 38 308", "tap 60 207", "tap 86 308"},
    {"tap 150 286", "tap 14 308", "tap 86 308"},
};

using Files = std::map<std::string, std::optional<std::string>>;

struct FaultPoint {
  StateFileStep step;
  std::string path;
  size_t command;  // index into the use's commands, both runs counted
};

// What one run of the use saw: the files before the first command and after each command, and
// the message boxes each command showed.
struct Outcome {
  std::vector<Files> files;
  std::vector<std::vector<std::wstring>> messages;
};

int g_failAt = 0;  // the step to fail, counted from 1; 0 fails none
int g_seen = 0;
size_t g_command = 0;
std::vector<FaultPoint>* g_points = nullptr;

bool FailOneStep(StateFileStep step, const std::string& path) {
  ++g_seen;
  if (g_points) g_points->push_back({step, path, g_command});
  return g_seen == g_failAt;
}

const char* StepName(StateFileStep step) {
  switch (step) {
    case StateFileStep::Open: return "open";
    case StateFileStep::Read: return "read";
    case StateFileStep::Write: return "write";
    case StateFileStep::Rename: return "rename";
    case StateFileStep::Truncate: return "truncate";
    case StateFileStep::Sync: return "sync";
  }
  return "?";
}

std::string Show(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "(no file)"; }

// The broken rules of the state files' formats, empty when they hold.
std::string Malformed(const Files& files) {
  static const std::regex trail(";M@-?\\d+@-?\\d+@-?\\d+;([A-Z]@-?\\d+@-?\\d+@-?\\d+;)*");
  static const std::regex sections(";(\\d+;)*");
  static const std::regex history("(\\d+@[^;]*;){0,13}");
  std::string out;
  auto check = [&](const char* name, const std::regex& re) {
    const std::optional<std::string>& text = files.at(name);
    if (text && !std::regex_match(*text, re)) out += std::string(name) + " is " + Show(text) + "; ";
  };
  check("Navigation.txt", trail);
  check("Preference.txt", sections);
  check("History.txt", history);
  return out;
}

class FaultSweep : public AppTest {
 protected:
  Files Snapshot() {
    Files files;
    for (const char* name : kStateFiles) {
      if (FileExists(name)) files[name] = ReadFile(name);
      else files[name] = std::nullopt;
    }
    return files;
  }

  void CopySampleContent() {
    for (const auto& entry : fs::directory_iterator(QLX_SAMPLE_CONTENT)) {
      std::string name = entry.path().filename().string();
      if (entry.is_directory() && name == "images") {
        fs::copy(entry.path(), dir_ / name, fs::copy_options::recursive);
      } else if (entry.is_regular_file() && entry.path().extension() == ".pdb") {
        fs::copy_file(entry.path(), dir_ / name);
      }
    }
  }

  // The files and message boxes after a command.
  void Record(Outcome* out) {
    FlushStateFiles();  // the idle work of a replacement belongs to its command
    out->files.push_back(Snapshot());
    std::vector<std::wstring> texts;
    for (const QxMessageBoxRecord& box : QxMessageBoxes()) texts.push_back(box.text);
    out->messages.push_back(texts);
  }

  // Runs the whole use on fresh state files, failing state-file step `failAt` (0: none).
  Outcome RunUse(int failAt, std::vector<FaultPoint>* points) {
    for (const char* name : kStateFiles) fs::remove(dir_ / name);
    WriteFile("Dispref.001", "1");
    g_failAt = failAt;
    g_seen = 0;
    g_command = 0;
    g_points = points;
    Outcome out;
    out.files.push_back(Snapshot());
    size_t command = 0;
    for (const std::vector<std::string>& run : kRuns) {
      // Each run of the program starts on a fresh platform, as a new process would.
      QxTestReset();
      QxSetAutoAnswerMessageBoxes(true);
      ResetApplicationState();
      SetContentFolderOverride(dir_.wstring());
      SetStateFileFaultHook(FailOneStep);
      for (const std::string& line : run) {
        size_t index = command++;
        QxQueueAction([index] {
          g_command = index;
          QxClearMessageBoxes();
        });
        QxQueueCommands(line);
        QxQueueAction([this, &out] { Record(&out); });
      }
      // Ends the loop should the use not have ended the program by its own Exit.
      QxQueueCommands("quit");
      WinMain(HINSTANCE(uintptr_t(0x400000)), nullptr, nullptr, SW_SHOW);
      // The run's last command (Exit) ends the loop before its record is taken.
      if (out.files.size() == command) Record(&out);
      SetStateFileFaultHook(nullptr);
    }
    g_points = nullptr;
    return out;
  }
};

TEST_F(FaultSweep, EveryStateFileStepOfAUseFailsInTurn) {
  CopySampleContent();
  std::vector<FaultPoint> points;
  Outcome clean = RunUse(0, &points);
  size_t commands = 0;
  for (const auto& run : kRuns) commands += run.size();
  ASSERT_EQ(clean.files.size(), commands + 1) << "the clean use runs every command";
  // The use changes every state file, so that "old or new" can tell them apart.
  for (const char* name : kStateFiles) EXPECT_NE(clean.files.front().at(name), clean.files.back().at(name)) << name;
  for (const Files& files : clean.files) EXPECT_EQ(Malformed(files), "");
  for (const auto& texts : clean.messages) EXPECT_TRUE(texts.empty());
  std::map<StateFileStep, int> kinds;
  for (const FaultPoint& p : points) kinds[p.step]++;
  for (StateFileStep step : {StateFileStep::Open, StateFileStep::Read, StateFileStep::Write, StateFileStep::Rename,
                             StateFileStep::Sync})
    EXPECT_GT(kinds[step], 0) << "the use takes no " << StepName(step) << " step";

  for (size_t k = 0; k < points.size(); ++k) {
    const FaultPoint& point = points[k];
    std::string file = fs::path(point.path).filename().string();
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".tmp") == 0) file.resize(file.size() - 4);  // its new contents
    SCOPED_TRACE(std::string("failed ") + StepName(point.step) + " of " + file + " (step " + std::to_string(k + 1) +
                 ", during command " + std::to_string(point.command + 1) + ")");
    Outcome run = RunUse(int(k + 1), nullptr);
    ASSERT_EQ(run.files.size(), commands + 1) << "the program went on to the end of the use";
    size_t c = point.command;
    for (const char* name : kStateFiles) {
      const std::optional<std::string>& now = run.files[c + 1].at(name);
      EXPECT_TRUE(now == clean.files[c].at(name) || now == clean.files[c + 1].at(name))
          << name << " holds " << Show(now) << ", neither the old " << Show(clean.files[c].at(name))
          << " nor the new " << Show(clean.files[c + 1].at(name));
    }
    for (size_t i = c + 1; i < run.files.size(); ++i) EXPECT_EQ(Malformed(run.files[i]), "") << "after command " << i;
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file is left: " << entry.path();
    // The disclaimer choice file tells its failures; the others are silent.
    bool told = false;
    for (const std::wstring& text : run.messages[c]) told = told || text == L"Could not open file.";
    bool choiceFile = file == "Dispref.001" && point.step != StateFileStep::Sync;
    EXPECT_EQ(told, choiceFile) << "the failure is told exactly on the choice file";
  }
  std::printf("fault sweep: %zu state-file steps over %zu commands, each failed in turn\n", points.size(), commands);
}

}  // namespace
