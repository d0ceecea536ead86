// The bibliography driven through the More list: its letter cells, the jump that leaves the
// reference at the top, the highlight, and the scroll back to a recorded line.
#include <gtest/gtest.h>

#include <string>

#include "appendix/bibliography.h"
#include "more_fixture.h"
#include "navigation/trail.h"
#include "platform/testing.h"

namespace {
constexpr COLORREF kBlue = RGB(0, 75, 151);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class Bibliography : public MoreTest {
 protected:
  void SetUp() override {
    MoreTest::SetUp();
    // Two title lines, then references of A, B, C, D, M, S and T, ten lines each: no Q, no W.
    text_ = "Sample bibliography\r\n2024 sample edition\r\n";
    for (char letter : std::string("ABCDMST"))
      for (int n = 0; n < 10; n++) text_ += std::string(1, letter) + "uthor " + std::to_string(n) + ". Title.\r\n";
    WriteDatabase(dir_, "QLXBiblio.pdb", {text_ + '\0'});
  }
  void OpenFromMore() {
    StartShown();
    TapMoreRow(7);
    bib_ = g_hwndContent;
    ASSERT_NE(bib_, nullptr);
  }
  HWND TextControl() { return GetDlgItem(bib_, kIdBibText); }
  int FirstLine() { return int(SendMessageW(TextControl(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
  // The line where the references of a letter start.
  int LineOf(char letter) {
    int line = 0;
    for (size_t at = 0; at < text_.size() && text_[at] != letter; at = text_.find('\n', at) + 1) line++;
    return line;
  }
  // The colour at the middle of a cell, 4 pixels in from its left edge (off the letter).
  COLORREF CellColour(int id) {
    RECT rc;
    GetWindowRect(GetDlgItem(bib_, id), &rc);
    return QxScreenPixel(rc.left + 3, (rc.top + rc.bottom) / 2);
  }
  void TapCell(int id) {
    TapWindow(GetDlgItem(bib_, id));
    QxPump();
  }
  std::string text_;
  HWND bib_ = nullptr;
};

TEST_F(Bibliography, OpensAtTheTopWithAHighlighted) {
  OpenFromMore();
  wchar_t cls[32];
  GetClassNameW(bib_, cls, 32);
  EXPECT_STREQ(cls, L"BibWndClass");
  EXPECT_STREQ(g_szHeading, L"Bibliography");
  EXPECT_EQ(FirstLine(), 0);
  EXPECT_EQ(CellColour(1104), kBlue);
  EXPECT_EQ(CellColour(1105), kWhite);
  EXPECT_STREQ(CurrentPlace.code, "G");
  EXPECT_EQ(CurrentPlace.testNo, 0);
  EXPECT_EQ(Text(TextControl()), Wide(text_));
  EXPECT_NE(GetFocus(), TextControl()) << "the window takes the focus back from the text";

  // The cells as they stand: no E, I, X or Z, "W" without a space, TOP twice as wide.
  int cells = 0;
  for (int id = 1100; id < 1140; id++) {
    HWND cell = GetDlgItem(bib_, id);
    const BibCell* known = BibCellOf(id);
    if (id == kIdBibSpacer || id == kIdBibText) continue;
    ASSERT_EQ(cell != nullptr, known != nullptr) << id;
    if (!cell) continue;
    cells++;
    EXPECT_EQ(Text(cell), known->text);
    RECT rc;
    GetClientRect(cell, &rc);
    POINT pt = {0, 0};
    ClientToScreen(cell, &pt);
    ScreenToClient(bib_, &pt);
    EXPECT_EQ(pt.x, known->x + 1) << id;  // inside the border
    EXPECT_EQ(pt.y, known->y + 1) << id;
  }
  EXPECT_EQ(cells, 23);
  EXPECT_EQ(Text(GetDlgItem(bib_, 1126)), L"W");
  EXPECT_EQ(BibCellOf(1108), nullptr);
  EXPECT_EQ(BibCellOf(1129), nullptr);
  std::string dump = QxDump();
  EXPECT_NE(dump.find("\"id\":1130"), std::string::npos);

  // Placed below the heading band of the main window, 45 pixels shorter than its client area.
  RECT main, rc;
  GetClientRect(g_hwndMain, &main);
  GetWindowRect(bib_, &rc);
  POINT origin = {0, 21};
  ClientToScreen(g_hwndMain, &origin);
  EXPECT_EQ(rc.top, origin.y);
  EXPECT_EQ(rc.bottom - rc.top, main.bottom - 45);
}

TEST_F(Bibliography, LetterJumps) {
  OpenFromMore();
  struct {
    int id;
    int line;       // first visible line afterwards
    int previous;   // cell back to white
    const char* what;
  } steps[] = {
      {1116, LineOf('M'), 1104, "M: the first M reference at the top"},
      {kIdBibTopCell, LineOf('2'), 1116, "TOP: the line that begins with 2"},
      {1105, LineOf('B'), kIdBibTopCell, "B"},
      {1105, LineOf('B'), 0, "B again: still highlighted, the view stays"},
      {1120, LineOf('B'), 1105, "Q has no reference: only the highlight moves"},
      {1126, LineOf('B'), 1120, "W neither"},
      {1106, LineOf('C'), 1126, "C, coming back up"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    TapCell(s.id);
    EXPECT_EQ(FirstLine(), s.line);
    EXPECT_EQ(CellColour(s.id), kBlue);
    if (s.previous) {
      EXPECT_EQ(CellColour(s.previous), kWhite);
    }
    EXPECT_EQ(CurrentPlace.major, s.id);
    EXPECT_EQ(CurrentPlace.minor, 0);
  }
  // Taps beside the cells are no command.
  TapWindow(GetDlgItem(bib_, kIdBibSpacer));
  EXPECT_EQ(CurrentPlace.major, 1106);

  // Down and Up page through the text.
  int before = FirstLine();
  SetFocus(bib_);
  QxKey("Down");
  EXPECT_GT(FirstLine(), before);
  QxKey("Up");
  EXPECT_EQ(FirstLine(), before);
}

// Reopening for a recorded place scrolls the text down the recorded number of lines.
TEST_F(Bibliography, RestoresTheRecordedLine) {
  StartShown();
  struct {
    int restore, minor;
    int line;
  } cases[] = {
      {1104, 37, 37},
      {0, 0, 0},
      {1116, 0, 0},
      {0, 12, 12},
      {1104, -5, 0},             // a damaged entry: nothing to scroll
      {1104, 2000000000, -1},    // past the end: as far as the text goes, at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.restore) + " " + std::to_string(c.minor));
    if (g_hwndContent) DestroyWindow(g_hwndContent);
    CurrentPlace.major = c.restore;
    CurrentPlace.minor = c.minor;
    bib_ = OpenBibliography(g_hwndMain, c.restore);
    ASSERT_NE(bib_, nullptr);
    QxPump();
    if (c.line >= 0) EXPECT_EQ(FirstLine(), c.line);
    else EXPECT_GT(FirstLine(), 50);
    EXPECT_EQ(CurrentPlace.minor, 0);
    EXPECT_EQ(CurrentPlace.major, c.restore);
    EXPECT_TRUE(IsWindowVisible(TextControl()));
    EXPECT_EQ(BibliographyFirstLine(), FirstLine());
  }
}

TEST_F(Bibliography, MissingDatabaseOpensAnEmptyText) {
  std::filesystem::remove(dir_ / "QLXBiblio.pdb");
  OpenFromMore();
  EXPECT_EQ(Text(TextControl()), L"");
  ASSERT_FALSE(QxMessageBoxes().empty());
  EXPECT_EQ(QxMessageBoxes().back().text, L"Database could not be opened");
  TapCell(1116);
  EXPECT_EQ(CellColour(1116), kBlue);
  EXPECT_EQ(CellColour(1104), kWhite);
  EXPECT_EQ(FirstLine(), 0);
}
// Exit with the text scrolled to line 37 records line 37; the next start scrolls there again.
TEST_F(Bibliography, ExitOnLine37AndTheNextStartReturnsThere) {
  OpenFromMore();
  const std::string base = ReadFile("Navigation.txt");
  SendMessageW(TextControl(), EM_LINESCROLL, 0, 37);
  QxPump();
  ASSERT_EQ(FirstLine(), 37);
  TapToolbar(kCmdExit);
  const std::string trail = ReadFile("Navigation.txt");
  ASSERT_EQ(trail.rfind(base, 0), 0u);
  const std::string entry = trail.substr(base.size());
  EXPECT_EQ(entry.substr(0, 2), "G@");
  EXPECT_NE(entry.find("@37@"), std::string::npos) << entry;

  QxTestReset();
  ResetApplicationState();
  StartShown();
  bib_ = g_hwndContent;
  ASSERT_NE(bib_, nullptr);
  EXPECT_EQ(FirstLine(), 37);
  EXPECT_STREQ(g_szHeading, L"Bibliography");
}

// A History pick records the line in view; Back from the monograph shows the bibliography
// again there, focused.
TEST_F(Bibliography, HistoryPickAndBackReturnToTheLineInView) {
  WriteDatabase(dir_, "QLXest.pdb", {TestRecordBytes(1, "Sample Test", {"S"})});
  WriteFile("History.txt", "1@Sample Test;");
  OpenFromMore();
  const std::string base = ReadFile("Navigation.txt");
  SendMessageW(TextControl(), EM_LINESCROLL, 0, 12);
  QxPump();
  TapToolbar(kCmdHistory);
  ASSERT_TRUE(TapHistoryRow(0));
  ASSERT_TRUE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  const std::string trail = ReadFile("Navigation.txt");
  ASSERT_EQ(trail.rfind(base + "G@", 0), 0u) << trail;
  EXPECT_NE(trail.find("@12@", base.size()), std::string::npos) << trail;
  // The test's entry follows; it keeps the numbers the bibliography's entry was written with.
  const std::string last = trail.substr(trail.rfind(';', trail.size() - 2) + 1);
  EXPECT_EQ(last.substr(0, 2), "T@") << trail;
  EXPECT_EQ(last.substr(last.size() - 3), "@1;") << trail;

  TapToolbar(kCmdBack);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  bib_ = g_hwndContent;
  ASSERT_NE(bib_, nullptr);
  EXPECT_TRUE(IsWindowVisible(bib_));
  EXPECT_EQ(FirstLine(), 12);
  // The text is focused, and hands the focus on to the window that takes the arrow keys.
  EXPECT_EQ(GetFocus(), bib_);
  EXPECT_EQ(ReadFile("Navigation.txt"), base);
}
}  // namespace
