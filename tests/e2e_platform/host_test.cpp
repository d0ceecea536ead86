// The automation layer in process: script lines into input steps, UTF-8 decoding, and the test
// driver's handling of modal loops (queued answers, auto-answered message boxes, a loud failure
// instead of a hang).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host/scale.h"
#include "platform/host/script.h"
#include "platform/internal.h"
#include "platform/testing.h"
#include "platform/win.h"

namespace {

// Steps written compactly: D x,y  U x,y  K vk[c][s]  R vk  C char  S path  P path  Q  W ms
// X command(text)
std::string Describe(const std::vector<qx::ScriptStep>& steps) {
  std::string out;
  for (const qx::ScriptStep& s : steps) {
    if (!out.empty()) out += ' ';
    switch (s.kind) {
      case qx::ScriptStep::kDown: out += "D" + std::to_string(s.x) + "," + std::to_string(s.y); break;
      case qx::ScriptStep::kUp: out += "U" + std::to_string(s.x) + "," + std::to_string(s.y); break;
      case qx::ScriptStep::kKeyDown:
        // Each flag adds its own suffix after the key code, so "key Ctrl+Shift+P" gives K80cs and
        // a plain "key q" gives K81.
        out += "K" + std::to_string(s.vk) + (s.ctrl ? "c" : "") + (s.shift ? "s" : "");
        break;
      case qx::ScriptStep::kKeyUp: out += "R" + std::to_string(s.vk); break;
      // A character step shows its code point in decimal, so "type €" reads C8364 and the
      // malformed byte in "a\xff" "b" reads C65533.
      case qx::ScriptStep::kChar: out += "C" + std::to_string(static_cast<unsigned>(s.ch)); break;
      case qx::ScriptStep::kShot: out += "S" + s.path; break;
      case qx::ScriptStep::kFrame: out += "F" + s.path; break;
      case qx::ScriptStep::kDump: out += "P" + s.path; break;
      case qx::ScriptStep::kQuit: out += "Q"; break;
      case qx::ScriptStep::kPause: out += "W" + std::to_string(s.ms); break;
      // A program step keeps the command name in path and its argument in text: "echo  a b "
      // becomes Xecho(a b), with the outer spaces trimmed.
      case qx::ScriptStep::kProgram: out += "X" + s.path + "(" + s.text + ")"; break;
    }
  }
  return out;
}

// The handler accepts any argument, so these cases test only how lines become steps.
bool ProgramCommand(const std::string&) { return true; }

TEST(ScriptLine, CommandsBecomeSteps) {
  QxAddScriptCommand("echo", ProgramCommand);
  // With the third argument true, the argument is not passed as text; it follows an empty program
  // step as character steps, as the echo-typed case shows.
  QxAddScriptCommand("echo-typed", ProgramCommand, true);
  struct Case {
    const char* line;
    const char* steps;  // nullptr: refused
  } cases[] = {
      {"tap 10 20", "D10,20 U10,20"},
      {"  tap   5\t7  \r", "D5,7 U5,7"},
      {"down 0 319", "D0,319"},
      {"up -3 400", "U-3,400"},
      {"tap 10", nullptr},
      {"tap 10 20 30", nullptr},
      {"tap ten 20", nullptr},
      {"tap 1.5 2", nullptr},
      {"tap 99999999999 1", nullptr},
      {"key Up", "K38 R38"},
      {"key down", "K40 R40"},
      {"key Enter", "K13 R13"},
      {"key Escape", "K27 R27"},
      {"key Backspace", "K8 R8"},
      {"key Delete", "K46 R46"},
      {"key Tab", "K9 R9"},
      {"key Home", "K36 R36"},
      {"key End", "K35 R35"},
      {"key Ctrl+Q", "K81c R81"},
      {"key ctrl+q", "K81c R81"},
      {"key q", "K81 R81"},
      {"key Q", "K81s R81"},
      {"key 7", "K55 R55"},
      {"key -", "C45"},
      {"key \xc3\xa9", "C233"},
      {"key", nullptr},
      {"key Hyper", nullptr},
      {"key a b", nullptr},
      {"key Ctrl+1", nullptr},
      {"key Ctrl+Shift+P", "K80cs R80"},
      {"key Ctrl+Shift+", nullptr},
      {"hold 20 280", "D20,280 W700 U20,280"},
      {"hold 20", nullptr},
      {"echo  a b ", "Xecho(a b)"},
      {"echo-typed ab", "Xecho-typed() C97 C98"},
      {"type hem", "C104 C101 C109"},
      {"type  two  spaces ", "C32 C116 C119 C111 C32 C32 C115 C112 C97 C99 C101 C115 C32"},
      {"type", ""},
      {"type \xe2\x82\xac", "C8364"},
      {"type a\xff" "b", "C97 C65533 C98"},  // malformed UTF-8
      {"shot /tmp/a b.png", "S/tmp/a b.png"},
      {"shot", nullptr},
      {"frame big.png", "Fbig.png"},
      {"frame", nullptr},
      {"dump", "P"},
      {"dump out.json", "Pout.json"},
      {"quit", "Q"},
      {"quit now", nullptr},
      {"", ""},
      {"   ", ""},
      {"# tap 1 2", ""},
      {"  # comment", ""},
      {"Tap 1 2", nullptr},
      {"frobnicate", nullptr},
  };
  for (const Case& c : cases) {
    std::vector<qx::ScriptStep> steps;
    std::string error;
    // A line that is refused must also leave a non-empty error; a line that is accepted is
    // compared through Describe, so blank lines and comments must give no steps at all.
    bool ok = qx::ParseScriptLine(c.line, &steps, &error);
    if (!c.steps) {
      EXPECT_FALSE(ok) << c.line;
      EXPECT_FALSE(error.empty()) << c.line;
    } else {
      EXPECT_TRUE(ok) << c.line << ": " << error;
      EXPECT_EQ(Describe(steps), c.steps) << c.line;
    }
  }
}

// ---- The driver with a live platform ----

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

HWND MakeOwner() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"HostTestOwner";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, L"HostTestOwner", L"Owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  // Pending messages are handled here, so the owner is on screen before a test starts to drive it.
  QxPump();
  return hwnd;
}

// The child of `parent` whose text is `text`.
HWND ChildWithText(HWND parent, const wchar_t* text) {
  // Only direct children are searched, and any text of 64 characters or more is cut short, so it
  // can never match.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t buf[64];
    GetWindowTextW(c, buf, 64);
    if (std::wstring(buf) == text) return c;
  }
  return nullptr;
}

POINT CentreOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  // GetWindowRect gives screen coordinates, so the centre can be passed to the stylus calls as it
  // is.
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class Driver : public ::testing::Test {
 protected:
  // The driver is reset before each test and the platform after it, so queued actions and recorded
  // boxes do not carry over to the next test.
  void SetUp() override { QxTestReset(); }
  void TearDown() override { qx::ResetPlatform(); }
};

TEST(Scale, CommandLineValues) {
  struct Case {
    const char* text;
    double scale;  // 0: refused
  } cases[] = {{"1", 1},     {"2", 2},    {"20", 20},   {"1.5", 1.5}, {"2.25", 2.25}, {"20.0", 20},
               {"0", 0},     {"0.5", 0},  {"20.5", 0},  {"21", 0},    {"-2", 0},      {"1.", 0},
               {".5", 0},    {"1.5x", 0}, {"abc", 0},   {"", 0},      {" 2", 0},      {"1e1", 0},
               {"1,5", 0},   {"nan", 0},  {"inf", 0},   {"0x2", 0},   {"1.2.3", 0}};
  for (const Case& c : cases) {
    double got = 0;
    // The parse must succeed exactly for the accepted texts (1 to 20, with no sign, exponent,
    // leading space or bare point), and the value is compared only when it succeeds.
    EXPECT_EQ(qx::ParseScale(c.text, &got), c.scale > 0) << c.text;
    if (c.scale > 0) {
      EXPECT_EQ(got, c.scale) << c.text;
    }
  }
}

TEST(Scale, WithoutOneTheLargestHalfStepThatFitsTheDisplay) {
  struct Case {
    int width, height;
    double scale;
  } cases[] = {
      {1920, 1050, 2.5},  // a full-HD desktop less its panel: 2.5 × 320 = 800 of 892 high
      {1366, 728, 1.5},   // a small laptop
      {800, 600, 1.5},
      {2560, 1400, 3.5},
      {3840, 2100, 5.5},
      {640, 480, 1},
      {360, 640, 1},      // a phone held upright: 1.5 × 240 is more than 85 % of 360
      {200, 150, 1},      // smaller than the device screen: never below 1
  };
  // For example, 800 x 600 with 0.85 leaves 510 pixels; 1.5 × 320 = 480 fits, but 2 × 320 = 640
  // does not, so the scale is 1.5.
  for (const Case& c : cases)
    EXPECT_EQ(qx::FittingScale(c.width, c.height, 0.85), c.scale) << c.width << " x " << c.height;
  // The whole window area: a 360-pixel-wide screen takes 1.5 exactly.
  EXPECT_EQ(qx::FittingScale(360, 480, 1), 1.5);
}

TEST_F(Driver, AMessageBoxTakesQueuedInputAndIsRecorded) {
  HWND owner = MakeOwner();
  // The box does not exist yet: find its OK button when its loop first waits, then tap it.
  POINT ok{-1, -1};
  // The first action runs when the box's modal loop first waits: the box is then the active
  // window, so its OK button can be found and pressed.
  QxQueueAction([&] {
    HWND box = GetActiveWindow();
    HWND button = ChildWithText(box, L"OK");
    ASSERT_NE(button, nullptr);
    ok = CentreOf(button);
    qx::StylusDown(ok.x, ok.y);
  });
  // The release is a separate action, so it runs at the loop's next wait, after the press has been
  // handled.
  QxQueueAction([&] { qx::StylusUp(ok.x, ok.y); });
  EXPECT_EQ(MessageBoxW(owner, L"Record No. : 7", L"Error", MB_OK), IDOK);
  ASSERT_EQ(QxMessageBoxes().size(), 1u);
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Record No. : 7");
  EXPECT_EQ(QxMessageBoxes()[0].caption, L"Error");
  // The owner must be enabled again once the box has closed.
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Recorded boxes stay in the list until they are cleared.
  QxClearMessageBoxes();
  EXPECT_TRUE(QxMessageBoxes().empty());
}

TEST_F(Driver, AutoAnsweredMessageBoxesReturnAtOnce) {
  HWND owner = MakeOwner();
  // With auto-answer on, each box returns IDOK at once and is still recorded, as the count of two
  // below shows.
  QxSetAutoAnswerMessageBoxes(true);
  EXPECT_EQ(MessageBoxW(owner, L"Database could not be opened", L"Error", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxW(owner, L"Could not open file.", L"Error", MB_OK), IDOK);
  ASSERT_EQ(QxMessageBoxes().size(), 2u);
  EXPECT_EQ(QxMessageBoxes()[1].text, L"Could not open file.");
  // Nothing of the boxes stays behind.
  std::string dump = QxDump();
  // The dump holds no box text, so no box window is left behind.
  EXPECT_EQ(dump.find("Could not open file."), std::string::npos);
}

TEST_F(Driver, AModalLoopWithNothingQueuedFailsLoudly) {
  HWND owner = MakeOwner();
  // The death test expects the modal loop to stop the process with a message containing "nothing
  // is queued"; the test would hang if the loop waited instead.
  EXPECT_DEATH(MessageBoxW(owner, L"Nobody answers", L"Waiting", MB_OK), "nothing is queued");
}

TEST_F(Driver, CommandsRunInProcess) {
  HWND owner = MakeOwner();
  EXPECT_FALSE(QxCommand("frobnicate"));
  // A comment line is accepted and does nothing, while an unknown command is refused.
  EXPECT_TRUE(QxCommand("# a comment"));
  EXPECT_TRUE(QxCommand("tap 120 160"));
  // A screenshot into a folder that does not exist reports failure instead of succeeding.
  EXPECT_FALSE(QxCommand("shot /nonexistent-dir/x.png"));
  // The dump lists window texts in quotes, so the owner's title shows that the dump is live.
  EXPECT_NE(QxDump().find("\"Owner\""), std::string::npos);
  // In process, quit posts the quit message: the next GetMessageW ends its loop.
  EXPECT_TRUE(QxCommand("quit"));
  MSG msg;
  // GetMessageW returns false when it takes WM_QUIT; the owner survives because quit only posts
  // the message and destroys no window.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_TRUE(IsWindow(owner));
}

}  // namespace
