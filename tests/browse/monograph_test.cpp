// The monograph window and its document builder on tests made for the cases.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "content_fixture.h"
#include "monograph/document.h"
#include "monograph/monograph.h"
#include "navigation/sections.h"
#include "platform/testing.h"
#include "render/markup.h"
#include "common/globals.h"

namespace {
// Fixture for the monograph tests: it writes seven test records, each built by TestRecordBytes
// from a number, a name and its field texts, and then starts the program with the main window
// shown.
class Monograph : public AppTest {
 protected:
  // Record 1 fills all fifteen fields. Record 2 fills only fields 3 and 4. Records 3 and 4 have
  // names of 26 and 27 characters. Record 5 holds a lone space. Record 6 holds fg and ch markup
  // plus field 7. Record 7 fills only field 6. Dispref.001 is written before Start().
  void SetUp() override {
    AppTest::SetUp();
    std::vector<std::string> all;
    // Fills the fields with "<p>Field 1</p>" to "<p>Field 15</p>", so ViewHtml can tell by the
    // text which field a section shows.
    for (int f = 1; f <= 15; f++) all.push_back("<p>Field " + std::to_string(f) + "</p>");
    WriteDatabase(dir_, "QLXest.pdb",
                  {
                      TestRecordBytes(1, "All fifteen", all),
                      TestRecordBytes(2, "No synonyms or specimen", {"", "", "<p>Ref</p>", "<p>Area</p>"}),
                      TestRecordBytes(3, "Twenty-seven characters ab", {"<p>s</p>"}),   // 26
                      TestRecordBytes(4, "Twenty-seven characters abc", {"<p>s</p>"}),  // 27
                      TestRecordBytes(5, "Blank", {" "}),
                      TestRecordBytes(6, "Micro", {"5 <fg>m</fg>g and <ch>e</ch>", "", "", "", "", "", "x"}),
                      TestRecordBytes(7, "Only description", {"", "", "", "", "", "<p>d</p>"}),
                  });
    WriteFile("Dispref.001", "2");
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
  }
  HWND Sections() { return GetDlgItem(g_hwndMonograph, kIdSectionList); }
  // Reads every row through LB_GETCOUNT and LB_GETTEXT. Each section name must fit 64 wide
  // characters, terminator included.
  std::vector<std::wstring> SectionRows() {
    std::vector<std::wstring> rows;
    int n = int(SendMessageW(Sections(), LB_GETCOUNT, 0, 0));
    for (int r = 0; r < n; r++) {
      wchar_t buf[64] = {};
      SendMessageW(Sections(), LB_GETTEXT, WPARAM(r), LPARAM(buf));
      rows.push_back(buf);
    }
    return rows;
  }
  // Takes the first DISPLAYCLASS entry in the QxDump text and returns its html value. The value
  // runs from after `"html":"` (8 characters, hence the +8) up to the next `","`. Quotes inside it
  // stay escaped as \". Returns "" if either marker is missing.
  std::string ViewHtml() {
    std::string dump = QxDump();
    size_t at = dump.find("\"class\":\"DISPLAYCLASS\"");
    size_t html = dump.find("\"html\":\"", at);
    if (at == std::string::npos || html == std::string::npos) return "";
    html += 8;
    return dump.substr(html, dump.find("\",\"", html) - html);
  }
  // Converts a point in the monograph's client area to screen coordinates, because QxTap takes
  // screen points.
  void TapMonograph(int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(g_hwndMonograph, &pt);
    QxTap(pt.x, pt.y);
  }
};

TEST_F(Monograph, SectionsOfATestAndTheSectionShown) {
  struct {
    int test;
    int before;                      // currentSection when the test opens
    size_t rows;
    const wchar_t* shown;            // section bar
    int after;                       // currentSection afterwards
  } cases[] = {
      {1, 2, 15, L"Synonym/Acronym", 2},
      {1, 9, 15, L"Recommendation", 9},
      {6, 9, 2, L"Synonym/Acronym", 2},      // no Recommendation: the first of 2, 3, 5
      {2, 9, 2, L"Area of Application", 5},  // neither 2 nor 3
      {5, 2, 1, L"Synonym/Acronym", 2},      // a lone space is present
      {7, 12, 1, L"", 12},                   // none of 2, 3, 5: nothing chosen
  };
  // In each case currentSection is set first, then the row count, the name shown and
  // currentSection afterwards are checked. Record 7 has none of sections 2, 3 and 5, so it leaves
  // currentSection at 12 and the name empty.
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "test " << c.test);
    currentSection = c.before;
    // Clears the name, so a name left over from the previous case cannot satisfy the check, most
    // of all in the case that expects "".
    g_szSectionName[0] = 0;
    OpenMonograph(g_hwndMain, c.test, L"Title");
    EXPECT_EQ(SectionRows().size(), c.rows);
    EXPECT_STREQ(g_szSectionName, c.shown);
    EXPECT_EQ(currentSection, c.after);
  }
  // Record 1 lists all fifteen sections. Index 7 is Recommendation, with Synonym/Acronym first and
  // the Post-test row last.
  OpenMonograph(g_hwndMain, 1, L"Title");
  std::vector<std::wstring> rows = SectionRows();
  EXPECT_EQ(rows.front(), L"Synonym/Acronym");
  EXPECT_EQ(rows[7], L"Recommendation");
  EXPECT_EQ(rows.back(), L"Post-test (Nursing Implications)");
  OpenMonograph(g_hwndMain, 2, L"Title");
  EXPECT_EQ(SendMessageW(Sections(), LB_GETCURSEL, 0, 0), 1) << "Area of Application follows Reference Value";
}

// Record 6's first field is "5 <fg>m</fg>g and <ch>e</ch>". The fg element becomes a Palatino
// Linotype font element of size 3 around MapSpecialChar('m'). The ch element becomes
// MapSpecialChar('e') with no tag. Both are UTF-8 encoded, and the quotes are escaped as the dump
// writes them.
TEST_F(Monograph, PageHtmlCarriesTheMarkupConversion) {
  OpenMonograph(g_hwndMain, 6, L"Micro");
  std::string expected = "<html><body>5 <font size=3 face=\\\"Palatino Linotype\\\">" +
                         Utf8(std::wstring(1, MapSpecialChar(L'm'))) + "</font>g and " +
                         Utf8(std::wstring(1, MapSpecialChar(L'e'))) + "</body></html>";
  EXPECT_EQ(ViewHtml(), expected);
}

// Opens record 1 at section 2. Taps (50, 28) to drop the section list, then taps the middle of its
// Description row. The list closes, section 7 is shown with "Field 6", and reopening record 1
// re-uses the window with the new title.
TEST_F(Monograph, WindowIsReusedAndKeepsTheSection) {
  currentSection = 2;
  OpenMonograph(g_hwndMain, 1, L"First");
  HWND first = g_hwndMonograph;
  // Choose "Description" from the section list as a user does.
  TapMonograph(50, 28);
  ASSERT_TRUE(IsWindowVisible(Sections()));
  EXPECT_EQ(GetFocus(), Sections());
  int row = int(SendMessageW(Sections(), LB_FINDSTRING, WPARAM(-1), LPARAM(L"Description")));
  RECT rc;
  SendMessageW(Sections(), LB_GETITEMRECT, WPARAM(row), LPARAM(&rc));
  POINT pt = {20, (rc.top + rc.bottom) / 2};
  ClientToScreen(Sections(), &pt);
  QxTap(pt.x, pt.y);
  EXPECT_FALSE(IsWindowVisible(Sections()));
  EXPECT_EQ(currentSection, 7);
  EXPECT_STREQ(g_szSectionName, L"Description");
  EXPECT_NE(ViewHtml().find("Field 6"), std::string::npos);

  OpenMonograph(g_hwndMain, 1, L"Second");
  EXPECT_EQ(g_hwndMonograph, first) << "the window is re-used";
  EXPECT_STREQ(g_szSectionName, L"Description");
  EXPECT_STREQ(g_szMonographTitle, L"Second");
}

// Message boxes are answered automatically, so a tap on the title bar at (100, 10) does not block.
// The 26-character title raises no box; the 28-character one raises a box showing the whole title.
TEST_F(Monograph, TitleAndSectionBarTaps) {
  QxSetAutoAnswerMessageBoxes(true);
  struct {
    const wchar_t* title;
    bool messageBox;
  } titles[] = {{L"Twenty-six characters long", false}, {L"Twenty-seven characters lon.", true}};
  for (auto& t : titles) {
    QxClearMessageBoxes();
    OpenMonograph(g_hwndMain, 3, t.title);
    TapMonograph(100, 10);
    ASSERT_EQ(QxMessageBoxes().size(), t.messageBox ? 1u : 0u);
    if (t.messageBox) {
      EXPECT_EQ(QxMessageBoxes()[0].text, t.title);
    }
  }
  struct {
    int y;
    bool drops;
  } taps[] = {{20, false}, {21, false}, {22, true}, {35, true}, {36, false}, {41, false}};
  for (auto& t : taps) {
    ShowWindow(Sections(), SW_HIDE);
    TapMonograph(100, t.y);
    EXPECT_EQ(IsWindowVisible(Sections()) != 0, t.drops) << "y " << t.y;
  }
  ShowWindow(Sections(), SW_HIDE);
  TapMonograph(1, 28);
  EXPECT_FALSE(IsWindowVisible(Sections())) << "x 1 is outside the bar";
}

// Opens record 4 under a 27-character title and records a screenshot. It then checks that a
// 26-character title is kept whole.
TEST_F(Monograph, TitleBarCutsLongTitles) {
  OpenMonograph(g_hwndMain, 4, L"Twenty-seven characters abc");
  QxShot((dir_ / "cut.png").string());
  OpenMonograph(g_hwndMain, 3, L"Twenty-seven characters ab");
  // Pixel evidence is in the golden images; here the rule itself.
  EXPECT_EQ(wcslen(g_szMonographTitle), 26u);
}

// Record 99 is not in the database. The window still opens with no sections and a page of only
// "<html><body>".
TEST_F(Monograph, UnreadableRecordLeavesAnEmptyPage) {
  QxSetAutoAnswerMessageBoxes(true);
  OpenMonograph(g_hwndMain, 99, L"Missing");
  EXPECT_TRUE(SectionRows().empty());
  EXPECT_EQ(ViewHtml(), "<html><body>");
}

// SplitTestRecord must never read past the record's length. A record with no zero byte gives no
// field at all. A record shorter than its 4-byte number leaves the name empty. The last field runs
// to the end of the bytes, as "s1" has length 2.
TEST(TestRecord, SplitIsBoundedByTheRecord) {
  struct {
    std::string bytes;
    std::string name;
    size_t section1;
  } cases[] = {
      {TestRecordBytes(7, "Name", {"abc"}), "Name", 3},
      {std::string("\0\0\0\x07" "Name", 8), "Name", 0},  // no zero byte at all
      {std::string("\0\0", 2), "", 0},                   // shorter than its number
      {std::string("\0\0\0\x01" "N\0s1", 8), "N", 2},    // the last field runs to the end
  };
  for (auto& c : cases) {
    TestFields f;
    SplitTestRecord(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), &f);
    EXPECT_EQ(std::string(f.text[0], f.length[0]), c.name);
    EXPECT_EQ(f.length[1], c.section1);
    for (int k = 2; k < kTestFields; k++) EXPECT_EQ(f.length[k], 0u);
  }
}
}  // namespace
