// The search window driven as a user drives it: Ctrl+F and a press-and-hold on the "Lookup"
// label open it, typing updates the results, the scope bar narrows them, a result opens its page
// with the words highlighted, Back brings the window back with its query, scope and scroll, and a
// missing or damaged index is told without stopping the program.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>

#include "app_fixture.h"
#include "browse/lookup.h"
#include "browse/lookup_box.h"
#include "appendix/bibliography.h"
#include "appendix/panels.h"
#include "common/globals.h"
#include "content/content_path.h"
#include "find/search_window.h"
#include "monograph/monograph.h"
#include "monograph/popups.h"
#include "navigation/restore.h"
#include "navigation/sections.h"
#include "platform/htmlview.h"
#include "platform/testing.h"
#include "render/highlight.h"
#include "resources/resource_ids.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

// Sample content, not for clinical use.
const std::map<std::string, std::string> kSources = {
    {"tests/glucose.txt",
     "@name Glucose, Fasting\n"
     "@section Specimen\n<p>Plasma from a gray-top tube; keep the sample on ice.</p>\n"
     "@section Description\n<p>Sugar after a fast. See <a href=\"1\">Table 1</a>.</p>\n"
     "@section Pretest (Nursing Implications)\n<p>Instruct the patient to fast for 8 hours.</p>\n"},
    {"tests/potassium.txt",
     "@name Potassium, Blood\n"
     "@section Specimen\n<p>Serum; avoid hemolysis. Do not put it on ice.</p>\n"},
    {"index.txt", "Glucose | glucose\nPotassium | potassium\n"},
    {"tables/1.txt", "<T><L>Table 1. Fasting rules</L>\n<C>Test^Hours</C>\n<R>Glucose^8</R>\n"},
    {"appendix-a.txt", "@category Overview\n@item Overview\n<p>Start here.</p>\n"},
    {"panels.txt",
     "@panel mineral | Mineral Panel\ncpt: 79901 (sample)\nspecimen: Serum from a lavender-free tube\n"
     "includes: potassium, potassium\n\n@test potassium | Potassium, Blood\ncpt: 79902 (sample)\n"},
    {"bibliography.txt",
     "Bibliography (sample content, not for clinical use)\n2nd sample edition.\n"
     "Adams, R. (2019). Quartz methods in the laboratory. Sample Press.\n"
     "Baker, T. (2020). Zebra studies of the ward. Sample Press.\n"},
};

class SearchWindow : public AppTest {
 protected:
  // Compiles the sample sources, and `extra` ones, into the test's content folder (index
  // included), then starts.
  void StartWithContent(bool index = true, const std::map<std::string, std::string>& extra = {}) {
    fs::path src = dir_ / "src";
    for (const auto* sources : {&kSources, &extra}) {
      for (const auto& [path, text] : *sources) {
        fs::create_directories((src / path).parent_path());
        std::ofstream(src / path, std::ios::binary) << text;
      }
    }
    std::string cmd = std::string(QLX_QLXPACK) + " build " + src.string() + " " + dir_.string() + " >/dev/null 2>&1";
    ASSERT_EQ(system(cmd.c_str()), 0);
    WriteFile("Dispref.001", "2");
    if (!index) fs::remove(dir_ / "QLXSearch.db");
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    QxPump();
  }
  static HWND Box() { return GetDlgItem(g_hwndSearch, kIdSearchBox); }
  static HWND Results() { return GetDlgItem(g_hwndSearch, kIdSearchResults); }
  // The page of the results, as the dump shows it.
  static std::string ResultsHtml() {
    std::string dump = QxDump();
    std::string handle = "\"handle\":" + std::to_string(uintptr_t(Results())) + ",";
    size_t at = dump.find(handle);
    if (at == std::string::npos) return "";
    size_t html = dump.find("\"html\":", at);
    return html == std::string::npos ? "" : dump.substr(html, dump.find("\"scrollY\"", html) - html);
  }
  static std::vector<std::string> Places() {
    std::vector<std::string> out;
    for (const search::Hit& h : SearchHits())
      out.push_back(std::to_string(int(h.kind)) + " " + std::to_string(h.record) + " " + std::to_string(h.part));
    return out;
  }
  static void OpenSearch() {
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdSearch, 0);
    QxPump();
  }
};

TEST_F(SearchWindow, TypingShowsRankedRowsAndAResultOpensItsSectionHighlighted) {
  StartWithContent();
  OpenSearch();
  ASSERT_TRUE(g_hwndSearch && IsWindowVisible(g_hwndSearch));
  EXPECT_EQ(GetFocus(), Box());
  QxType(L"ice");
  std::vector<std::string> both = Places();
  std::sort(both.begin(), both.end());
  EXPECT_EQ(both, (std::vector<std::string>{"0 1 3", "0 2 3"}));
  std::string html = ResultsHtml();
  EXPECT_NE(html.find("Glucose, Fasting \xE2\x80\x94 Specimen"), std::string::npos) << html;
  EXPECT_NE(html.find("<b>ice</b>"), std::string::npos) << "the matched word is bold in the snippet";
  QxType(L" tu");  // each keystroke updates: "ice tu" leaves the glucose specimen alone
  EXPECT_EQ(Places(), std::vector<std::string>{"0 1 3"});

  QxKey("Enter");
  ASSERT_FALSE(g_hwndSearch && IsWindow(g_hwndSearch)) << "the window closes over the page it opened";
  ASSERT_TRUE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  EXPECT_EQ(g_nMonographRecord, 1);
  EXPECT_EQ(currentSection, 3);
  EXPECT_STREQ(g_szSectionName, L"Specimen");
  std::string page;
  for (const std::wstring& piece : {std::wstring(L"ice"), std::wstring(L"tube")})
    EXPECT_NE(QxDump().find(Utf8(piece + kHighlightClose)), std::string::npos) << Utf8(piece) << " highlighted";
  EXPECT_EQ(QxDump().find(Utf8(L"sample" + std::wstring(kHighlightClose))), std::string::npos);
  EXPECT_EQ(ReadFile("Search.txt"), "ice tu");
  std::string trail = ReadFile("Navigation.txt");
  EXPECT_NE(trail.find(";Q@0@0@0;T@"), std::string::npos) << trail;

  // Back returns to the window with its query; the trail loses both entries.
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdBack, 0);
  QxPump();
  ASSERT_TRUE(g_hwndSearch && IsWindowVisible(g_hwndSearch));
  EXPECT_EQ(Text(Box()), L"ice tu");
  EXPECT_EQ(Places(), std::vector<std::string>{"0 1 3"});
  EXPECT_FALSE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  EXPECT_EQ(ReadFile("Navigation.txt").find("Q@"), std::string::npos);

  // Back over the window closes it and leaves the place under it.
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdBack, 0);
  QxPump();
  EXPECT_FALSE(g_hwndSearch && IsWindow(g_hwndSearch));
  EXPECT_TRUE(IsWindowVisible(g_hwndLookup));
}

TEST_F(SearchWindow, ScopeBarNarrowsTheRowsAndBackKeepsTheScope) {
  StartWithContent();
  OpenSearch();
  QxType(L"glucose");
  EXPECT_EQ(Places().size(), 4u) << "three sections and the table";
  // The scope bar drops down its list; "Tables" is the row after the fifteen headings.
  RECT rc;
  GetWindowRect(g_hwndSearch, &rc);
  QxTap(120, rc.top + 54);
  HWND scopes = GetDlgItem(g_hwndSearch, kIdSearchScopes);
  ASSERT_TRUE(IsWindowVisible(scopes));
  SendMessageW(scopes, LB_SETCURSEL, WPARAM(RowOfScope(kScopeTables)), 0);
  SendMessageW(g_hwndSearch, WM_COMMAND, MAKEWPARAM(kIdSearchScopes, LBN_SELCHANGE), LPARAM(scopes));
  QxPump();
  EXPECT_EQ(Places(), std::vector<std::string>{"1 1 0"});
  EXPECT_NE(ResultsHtml().find("Table 1. Fasting rules \xE2\x80\x94 Table 1"), std::string::npos);

  // A table opens over the window, which stays.
  NotifyLinkTap(Results(), L"r0");
  ASSERT_TRUE(g_hwndTable && IsWindowVisible(g_hwndTable));
  EXPECT_TRUE(IsWindow(g_hwndSearch));
  DestroyWindow(g_hwndTable);

  // A section scope, recorded in the trail entry when a result opens, and restored by Back.
  SendMessageW(scopes, LB_SETCURSEL, WPARAM(RowOfScope(14)), 0);
  SendMessageW(g_hwndSearch, WM_COMMAND, MAKEWPARAM(kIdSearchScopes, LBN_SELCHANGE), LPARAM(scopes));
  QxPump();
  EXPECT_EQ(Places(), std::vector<std::string>{"0 1 14"});
  NotifyLinkTap(Results(), L"r0");
  EXPECT_NE(ReadFile("Navigation.txt").find(";Q@14@"), std::string::npos);
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdBack, 0);
  QxPump();
  ASSERT_TRUE(g_hwndSearch && IsWindow(g_hwndSearch));
  EXPECT_EQ(Places(), std::vector<std::string>{"0 1 14"});
  EXPECT_EQ(Text(Box()), L"glucose");
}

TEST_F(SearchWindow, AppendixPanelAndBibliographyResultsShowTheirWordsHighlighted) {
  StartWithContent();
  auto openFirst = [&](const wchar_t* query) {
    OpenSearch();
    SetWindowTextW(Box(), L"");
    QxType(query);
    EXPECT_EQ(SearchHits().size(), 1u) << Utf8(query);
    QxKey("Enter");
    QxPump();
  };
  // An appendix page is HTML: the words are marked as in a monograph section.
  openFirst(L"start");
  ASSERT_TRUE(g_hwndContent && IsWindowVisible(g_hwndContent));
  EXPECT_NE(QxDump().find(Utf8(L"Start" + std::wstring(kHighlightClose))), std::string::npos);
  EXPECT_EQ(QxDump().find(Utf8(L"here" + std::wstring(kHighlightClose))), std::string::npos);
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdBack, 0);
  QxPump();

  // The panel and the bibliography are text boxes: the first matched word is selected, and the
  // selection shows though the box does not have the keyboard.
  auto selected = [](HWND box) {
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    std::wstring text = Text(box);
    EXPECT_NE(GetWindowLongW(box, GWL_STYLE) & ES_NOHIDESEL, 0);
    return start < end && end <= text.size() ? text.substr(start, end - start) : L"";
  };
  openFirst(L"lavend");
  ASSERT_TRUE(g_hwndContent && IsWindowVisible(g_hwndContent));
  EXPECT_EQ(selected(GetDlgItem(g_hwndContent, kIdPanelText)), L"lavender");
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdBack, 0);
  QxPump();
  openFirst(L"zebra ward");
  ASSERT_TRUE(g_hwndContent && IsWindowVisible(g_hwndContent));
  EXPECT_EQ(selected(GetDlgItem(g_hwndContent, kIdBibText)), L"Zebra");
}

TEST_F(SearchWindow, BackOverTheLetterWithoutItsEntryRemovesItAndDoesNothingElse) {
  // A program that does not know the search window's letter (its entry is not registered).
  afterRegistration_ = [] { RegisterRestoreEntry(kSearchPlaceCode, {}); };
  StartWithContent();
  OpenSearch();
  QxType(L"ice tu");
  QxKey("Enter");
  ASSERT_TRUE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  std::string trail = ReadFile("Navigation.txt");
  ASSERT_NE(trail.find(";Q@0@0@0;T@"), std::string::npos) << trail;

  SendMessageW(g_hwndMain, WM_COMMAND, kCmdBack, 0);
  QxPump();
  EXPECT_EQ(ReadFile("Navigation.txt"), trail.substr(0, trail.find("Q@0@0@0;"))) << "both entries gone";
  EXPECT_FALSE(g_hwndSearch && IsWindow(g_hwndSearch));
  EXPECT_TRUE(IsWindowVisible(g_hwndMain));
}

// Sample content, not for clinical use: enough tests on ice to fill more than a screen.
std::map<std::string, std::string> ManyOnIce() {
  std::map<std::string, std::string> many;
  for (int n = 1; n <= 30; n++)
    many["tests/cold" + std::to_string(n) + ".txt"] =
        "@name Cold Test " + std::to_string(n) + "\n@section Specimen\n<p>Carry sample " + std::to_string(n) +
        " on ice.</p>\n";
  return many;
}

TEST_F(SearchWindow, UpAndDownScrollTheChosenResultIntoView) {
  StartWithContent(true, ManyOnIce());
  OpenSearch();
  QxType(L"ice");
  const int count = int(SearchHits().size());
  ASSERT_GE(count, 30);
  // The view's rectangle and the rectangle of result n's link, in device pixels, from the dump.
  auto numbers = [](const std::string& dump, size_t at) {
    std::vector<int> v;
    for (size_t i = 0; i < 4 && at != std::string::npos; i++, at = dump.find_first_of(",]", at) + 1)
      v.push_back(std::stoi(dump.substr(at)));
    return v;
  };
  auto inView = [&](int n) {
    std::string dump = QxDump();
    size_t view = dump.find("\"handle\":" + std::to_string(uintptr_t(Results())) + ",");
    size_t link = dump.find("{\"href\":\"r" + std::to_string(n) + "\",\"rect\":[", view);
    if (view == std::string::npos || link == std::string::npos) return false;
    std::vector<int> v = numbers(dump, dump.find("\"rect\":[", view) + 8);
    std::vector<int> r = numbers(dump, dump.find('[', link) + 1);
    return v.size() == 4 && r.size() == 4 && r[1] >= v[1] && r[1] + r[3] <= v[1] + v[3];
  };
  EXPECT_FALSE(inView(count - 1)) << "the last result starts out of sight";
  for (int n = 0; n < count; n++) {
    QxKey("Down");
    ASSERT_TRUE(inView(n)) << "Down to result " << n;
  }
  QxKey("Down");
  EXPECT_TRUE(inView(count - 1)) << "Down past the last keeps it";
  for (int n = count - 2; n >= 0; n--) {
    QxKey("Up");
    ASSERT_TRUE(inView(n)) << "Up to result " << n;
  }
  EXPECT_FALSE(inView(count - 1));
}

TEST_F(SearchWindow, BackRestoresTheScrolledResults) {
  StartWithContent(true, ManyOnIce());
  OpenSearch();
  QxType(L"ice");
  ASSERT_GE(SearchHits().size(), 30u);
  // A keystroke lays out the results that fill the view; the program completes the page when
  // it is idle (CompleteSearchResults), or before the view scrolls.
  auto rows = [] {
    std::string html = ResultsHtml();
    size_t count = 0;
    for (size_t at = html.find("<tr>"); at != std::string::npos; at = html.find("<tr>", at + 1)) count++;
    return count;
  };
  size_t first = rows();
  EXPECT_LT(first, SearchHits().size());
  RECT view;
  GetClientRect(Results(), &view);
  SCROLLINFO page = {sizeof page, SIF_RANGE, 0, 0, 0, 0, 0};
  GetScrollInfo(Results(), SB_VERT, &page);
  EXPECT_GE(page.nMax + 1, view.bottom) << "the " << first << " rows laid out fill the view";
  SendMessageW(Results(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(rows(), SearchHits().size()) << "completed before it scrolls";
  SendMessageW(Results(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  QxPump();
  // The results view's scroll position, as the dump shows it.
  auto scrollY = [] {
    std::string dump = QxDump();
    size_t at = dump.find("\"handle\":" + std::to_string(uintptr_t(Results())) + ",");
    at = at == std::string::npos ? at : dump.find("\"scrollY\":", at);
    return at == std::string::npos ? -1 : std::stoi(dump.substr(at + 10));
  };
  int scrolled = scrollY();
  ASSERT_GT(scrolled, 100) << "two pages down";

  NotifyLinkTap(Results(), L"r20");
  ASSERT_TRUE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  EXPECT_NE(ReadFile("Navigation.txt").find(";Q@0@" + std::to_string(scrolled) + "@0;"), std::string::npos)
      << ReadFile("Navigation.txt");
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdBack, 0);
  QxPump();
  ASSERT_TRUE(g_hwndSearch && IsWindowVisible(g_hwndSearch));
  EXPECT_EQ(Text(Box()), L"ice");
  EXPECT_EQ(scrollY(), scrolled) << "the results as they were scrolled";
}

TEST_F(SearchWindow, HoldOnTheLookupLabelAndCtrlFOpenIt) {
  StartWithContent();
  HWND label = GetDlgItem(g_hwndLookup, kIdLookupLabel);
  RECT rc;
  GetWindowRect(label, &rc);
  QxTap(rc.left + 10, rc.top + 8);
  QxPump();
  EXPECT_FALSE(g_hwndSearch && IsWindow(g_hwndSearch)) << "a tap is no press-and-hold";
  ASSERT_TRUE(QxCommand("hold " + std::to_string(rc.left + 10) + " " + std::to_string(rc.top + 8)));
  QxPump();
  ASSERT_TRUE(g_hwndSearch && IsWindowVisible(g_hwndSearch));
  CloseSearchWindow();

  // Ctrl+F from the lookup list, through the program's message loop.
  QxQueueCommands("key Ctrl+F\ntype fast\nquit");
  RunMessageLoop(nullptr);
  ASSERT_TRUE(g_hwndSearch && IsWindow(g_hwndSearch));
  EXPECT_EQ(Text(Box()), L"fast");
  EXPECT_FALSE(SearchHits().empty());
}

TEST_F(SearchWindow, MissingOrDamagedIndexIsToldAndTheProgramGoesOn) {
  StartWithContent(false);
  OpenSearch();
  QxType(L"ice");
  EXPECT_TRUE(SearchHits().empty());
  EXPECT_NE(ResultsHtml().find("no search index. Make one with: qlxpack index"), std::string::npos);
  EXPECT_TRUE(QxMessageBoxes().empty());
  CloseSearchWindow();

  WriteFile("QLXSearch.db", "SQLite format 3" + std::string(200, '\x7f'));
  // A new content folder path makes the window open the index afresh.
  SetContentFolderOverride((dir_ / ".").wstring());
  OpenSearch();
  QxType(L"ice");
  QxType(L"s");
  ASSERT_EQ(QxMessageBoxes().size(), 1u) << "told once";
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Search index unreadable");
  EXPECT_TRUE(SearchHits().empty());
  CloseSearchWindow();
  EXPECT_TRUE(IsWindowVisible(g_hwndMain));
}

}  // namespace
