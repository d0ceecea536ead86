// The table window opened from monograph links: which links open which table, the page it shows,
// the caption band and the view below it, the close box, and tables that cannot be had.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "content_fixture.h"
#include "monograph/monograph.h"
#include "monograph/popups.h"
#include "platform/htmlview.h"
#include "platform/testing.h"
#include "render/table_markup.h"
#include "common/globals.h"

namespace {

// The caption band's colour, compared with a screen pixel of the table window.
constexpr COLORREF kBand = RGB(183, 219, 255);

// A table record is a 4-byte big-endian number, then the markup, then a zero byte.
std::string TableRecord(uint32_t n, const std::string& markup) { return BigEndian(n) + markup + '\0'; }
// Wraps `length` 'c' characters in an L element. For example, Caption(30) gives a 30-character
// caption.
std::string Caption(size_t length) { return "<L>" + std::string(length, 'c') + "</L>"; }

class Table : public AppTest {
 protected:
  // Vector index k holds table k+1, so tables[1] replaces table 2. Tables 2 to 5 get captions of
  // 30, 31, 60 and 61 characters. Table 6 has no caption, and table 7 is a bare number. The test
  // monograph is opened before each test.
  void SetUp() override {
    AppTest::SetUp();
    WriteDatabase(dir_, "QLXest.pdb", {TestRecordBytes(1, "Lipids", {"<p>s</p>"})});
    std::vector<std::string> tables;
    for (uint32_t n = 1; n <= 27; n++) tables.push_back(TableRecord(n, "<T><L>Table " + std::to_string(n) + "</L><R>row^" + std::to_string(n) + "</R>"));
    tables[1] = TableRecord(2, "<T>" + Caption(30) + "<C>A^B</C><R>1^2</R>");
    tables[2] = TableRecord(3, "<T>" + Caption(31) + "<R>1</R>");
    tables[3] = TableRecord(4, "<T>" + Caption(60) + "<R>1</R>");
    tables[4] = TableRecord(5, "<T>" + Caption(61) + "<R>1</R>");
    tables[5] = TableRecord(6, "<T><R>no caption</R>");
    tables[6] = std::string("\0\0\0\x07", 4);  // a number and no markup
    WriteDatabase(dir_, "QLXTblMst.pdb", tables);
    WriteFile("Dispref.001", "2");
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    OpenMonograph(g_hwndMain, 1, L"Lipids");
    QxPump();
    QxClearMessageBoxes();  // the folder has no index databases
  }
  void Link(const wchar_t* target) { NotifyLinkTap(g_hwndMonographView, target); }
  static HWND View() { return GetDlgItem(g_hwndTable, kIdTableView); }
  // Uses rfind, so it reads the last DISPLAYCLASS entry in the dump rather than the first one,
  // which the monograph tests read.
  static std::string ViewHtml() {
    std::string dump = QxDump();
    size_t at = dump.rfind("\"class\":\"DISPLAYCLASS\"");
    size_t html = dump.find("\"html\":\"", at);
    if (at == std::string::npos || html == std::string::npos) return "";
    html += 8;
    return dump.substr(html, dump.find("\",\"", html) - html);
  }
  static void TapTable(int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(g_hwndTable, &pt);
    QxTap(pt.x, pt.y);
  }
};

TEST_F(Table, LinksOpenTablesByNumber) {
  struct {
    const wchar_t* link;
    const wchar_t* caption;  // null: no table opens
  } cases[] = {
      {L"27", L"Table 27"}, {L"1", L"Table 1"},  {L" +9", L"Table 9"}, {L"8th", L"Table 8"},
      {L"0", nullptr},      {L"316", nullptr},   {L"-3", nullptr},     {L"IDBM_T31", nullptr},
  };
  // g_hwndTable is reset before each link, so a handle left by an earlier case cannot count as a
  // table opening. " +9" and "8th" still open tables 9 and 8. 0, 316 (past the 27 records), -3 and
  // a non-numeric target open nothing.
  for (auto& c : cases) {
    g_hwndTable = nullptr;
    Link(c.link);
    EXPECT_EQ(g_hwndTable != nullptr, c.caption != nullptr) << Utf8(c.link);
    if (c.caption) {
      EXPECT_EQ(g_szTableCaption, c.caption) << Utf8(c.link);
    }
  }
  EXPECT_TRUE(QxMessageBoxes().empty());
  // Table 8 was the last link that opened a table, and its "row^8" row shows as two cells.
  EXPECT_EQ(ViewHtml().find("<td>row</td><td>8</td>") != std::string::npos, true) << "the page of the last table";
}

// The window sits at (2, 70) and is 4 pixels narrower and 2 pixels shorter than the monograph's
// client area. The view spans the client width.
TEST_F(Table, WindowViewAndPage) {
  ASSERT_EQ(OpenTableWindow(g_hwndMonograph, 2), 1);
  QxPump();
  RECT parent, rc, client, view;
  GetClientRect(g_hwndMonograph, &parent);
  GetWindowRect(g_hwndTable, &rc);
  EXPECT_EQ(rc.left, 2);
  EXPECT_EQ(rc.top, 70);
  EXPECT_EQ(rc.right - rc.left, parent.right - 4);
  EXPECT_EQ(rc.bottom - rc.top, parent.bottom - 2);
  GetClientRect(g_hwndTable, &client);
  GetWindowRect(View(), &view);
  EXPECT_EQ(view.right - view.left, client.right);
  EXPECT_EQ(GetFocus(), GetWindow(View(), GW_CHILD)) << "the view has the keyboard";
  // The whole page, as the dump writes it (quotes escaped).
  std::string expected = Utf8(ConvertTableMarkup(L"<T><L>" + std::wstring(30, L'c') + L"</L><C>A^B</C><R>1^2</R>").page);
  // Inserts a backslash before each quote. The search resumes at q+2 to skip past the inserted
  // backslash and that quote.
  for (size_t q = expected.find('"'); q != std::string::npos; q = expected.find('"', q + 2)) expected.insert(q, "\\");
  EXPECT_EQ(ViewHtml(), expected);
  POINT origin = {0, 0};
  ClientToScreen(g_hwndTable, &origin);
  EXPECT_EQ(QxScreenPixel(origin.x + 100, origin.y + 1), kBand);
}

// The view starts below the caption band, which grows with the caption's length. No caption or 30
// characters gives 20; 31 or 60 gives 35; 61 gives 50. The view always reaches the client bottom.
TEST_F(Table, CaptionLengthPlacesTheView) {
  struct {
    int table;
    int viewTop;
  } cases[] = {{2, 20}, {3, 35}, {4, 35}, {5, 50}, {6, 20}};
  for (auto& c : cases) {
    ASSERT_EQ(OpenTableWindow(g_hwndMonograph, c.table), 1);
    RECT client, view;
    GetClientRect(g_hwndTable, &client);
    GetWindowRect(View(), &view);
    POINT origin = {0, 0};
    ClientToScreen(g_hwndTable, &origin);
    EXPECT_EQ(view.top - origin.y, c.viewTop) << "table " << c.table;
    EXPECT_EQ(view.bottom - origin.y, client.bottom) << "table " << c.table;
  }
}

// The 61-character caption is kept whole. Table 7 has no markup, so its page holds only the
// closing tags.
TEST_F(Table, TableWithoutCaptionShowsAnEmptyBand) {
  ASSERT_EQ(OpenTableWindow(g_hwndMonograph, 5), 1);
  EXPECT_EQ(g_szTableCaption.size(), 61u);
  ASSERT_EQ(OpenTableWindow(g_hwndMonograph, 6), 1);
  EXPECT_EQ(g_szTableCaption, L"");
  ASSERT_EQ(OpenTableWindow(g_hwndMonograph, 7), 1) << "a record with no markup";
  EXPECT_EQ(ViewHtml(), "</table></body></html>");
}

// Only x from 216 to 229 with y from 3 to 16 closes the window. `closes` defaults to false. Each
// tap gets a newly opened window, and any window left over is destroyed.
TEST_F(Table, CloseBoxTapZone) {
  struct {
    int x, y;
    bool closes = false;
  } taps[] = {{215, 10}, {216, 10, true}, {229, 16, true}, {230, 10}, {220, 2}, {220, 3, true}, {220, 17}};
  for (auto& t : taps) {
    ASSERT_EQ(OpenTableWindow(g_hwndMonograph, 1), 1);
    QxPump();
    TapTable(t.x, t.y);
    EXPECT_EQ(!IsWindow(g_hwndTable), t.closes) << t.x << ", " << t.y;
    if (IsWindow(g_hwndTable)) DestroyWindow(g_hwndTable);
  }
}

// Each call makes a new window, and destroying the monograph takes every one of them with it.
TEST_F(Table, EveryOpenerMakesAWindowAndTheyCloseWithTheMonograph) {
  ASSERT_EQ(OpenTableWindow(g_hwndMonograph, 1), 1);
  HWND first = g_hwndTable;
  ASSERT_EQ(OpenTableWindow(g_hwndMonograph, 2), 1);
  EXPECT_NE(g_hwndTable, first);
  EXPECT_TRUE(IsWindow(first));
  HWND second = g_hwndTable;
  DestroyWindow(g_hwndMonograph);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(IsWindow(second));
}

// Numbers outside 1 to 27 return 0 without a message. A missing database gives exactly one
// message.
TEST_F(Table, TablesThatCannotBeHad) {
  struct {
    int n;
    size_t messages;
  } cases[] = {{28, 0}, {0, 0}, {-1, 0}};
  for (auto& c : cases) {
    g_hwndTable = nullptr;
    EXPECT_EQ(OpenTableWindow(g_hwndMonograph, c.n), 0) << c.n;
    EXPECT_EQ(g_hwndTable, nullptr);
    EXPECT_EQ(QxMessageBoxes().size(), c.messages);
  }
  std::filesystem::remove(dir_ / "QLXTblMst.pdb");
  EXPECT_EQ(OpenTableWindow(g_hwndMonograph, 1), 0);
  ASSERT_EQ(QxMessageBoxes().size(), 1u);
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Database could not be opened");
}

}  // namespace
