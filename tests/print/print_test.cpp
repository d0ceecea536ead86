// Printing to PDF driven as a user drives it: the section on screen, every section with Shift, a
// table, an appendix page and a panel, each read back from the PDF with the text extractor of
// poppler-utils (pdftotext, pdfinfo); the paper of the locale; where Ctrl+P saves; and pages
// that end between lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "app_fixture.h"
#include "common/globals.h"
#include "monograph/monograph.h"
#include "monograph/popups.h"
#include "navigation/sections.h"
#include "platform/commctrl.h"
#include "platform/testing.h"
#include "print/paper.h"
#include "print/print.h"
#include "shell/startup.h"
#include "tests/pdf_tools.h"

namespace fs = std::filesystem;

namespace {

// Sample content, not for clinical use.
std::string LongPreparation() {
  // Builds 140 numbered list items so the printed appendix page runs over several pages; the
  // Letter test loops over exactly these 140 steps and expects 140 "Step" words, so the count here
  // and there must agree.
  std::string text = "<p><b>Before the test</b></p><ul>\n";
  for (int n = 1; n <= 140; n++)
    text += "<li>Step " + std::to_string(n) + ": keep the patient comfortable and explain what comes next.</li>\n";
  return text + "</ul>\n";
}

// Each key is a path under the source folder and each value its text; StartWithContent writes them
// all and builds them with qlxpack. The glucose Description links to table "1" and to a figure,
// which the section and table tests print; the panel entry feeds the panel test.
const std::map<std::string, std::string> kSources = {
    {"tests/glucose.txt",
     "@name Glucose, Fasting\n"
     "@section Specimen\n<p>Plasma from a gray-top tube; keep the sample on ice.</p>\n"
     "@section Description\n<p>Sugar after a fast. See <a href=\"1\">Table 1</a> and "
     "<a href=\"IDBM_T1\">the figure</a>.</p>\n"
     "@section Pretest (Nursing Implications)\n<p>Instruct the patient to fast for 8 hours.</p>\n"},
    {"index.txt", "Glucose | glucose\n"},
    {"tables/1.txt", "<T><L>Table 1. Fasting rules</L>\n<C>Test^Hours</C>\n<R>Glucose^8</R>\n<R>Lipids^12</R>\n"},
    {"appendix-a.txt", "@category Overview\n@item Overview\n" + LongPreparation()},
    {"panels.txt",
     "@panel sugar | Sugar Panel\ncpt: 79901 (sample)\nspecimen: Plasma, gray-top tube\nincludes: glucose, glucose\n\n"
     "@test glucose | Glucose, Fasting\ncpt: 79902 (sample)\n"},
};

// Counts non-overlapping occurrences: each search restarts just past the previous match, so
// Count("abab", "ab") finds offsets 0 and 2 and returns 2, and Count("aaaa", "aa") returns 2, not
// 3.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) n++;
  return n;
}

// Each test runs on its own home folder under dir_, so files saved beside the user's documents
// land where the test can look for them and nothing outside the test folder is touched.
class Print : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The program's own paper rule decides, whatever the machine's locale.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // HOME points into the test folder, so the program's Documents folder is home_/Documents,
    // which the Ctrl+P test checks and the panel test expects to stay empty.
    home_ = dir_ / "home";
    fs::create_directories(home_ / "Documents");
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
  }
  // Writes the sources, copies the one image, builds the content into dir_ and only then starts
  // the program, since Start reads the built content folder. Dispref.001 is written before Start
  // so it is read at start-up.
  void StartWithContent() {
    fs::path src = dir_ / "src";
    for (const auto& [path, text] : kSources) {
      fs::create_directories((src / path).parent_path());
      std::ofstream(src / path, std::ios::binary) << text;
    }
    fs::create_directories(src / "images");
    fs::copy_file(fs::path(QLX_SOURCE_DIR) / "data/images/847F.jpg", src / "images/847F.jpg");
    std::string cmd = std::string(QLX_QLXPACK) + " build " + src.string() + " " + dir_.string() + " >/dev/null 2>&1";
    // A failed ASSERT here returns only from this helper; the calling test goes on, and its later
    // checks fail instead.
    ASSERT_EQ(system(cmd.c_str()), 0);
    WriteFile("Dispref.001", "2");
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    QxPump();
  }
  // currentSection is set before OpenMonograph so the monograph opens on that section; the tests
  // pass 3 for Specimen and 7 for Description.
  void OpenGlucoseAt(int section) {
    currentSection = section;
    OpenMonograph(g_hwndMain, 1, L"Glucose, Fasting");
    QxPump();
    ASSERT_TRUE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  }
  // Taps the More tab and then row `row` of the More list.
  static void TapMoreRow(int row) {
    // Taps the More tab first so the More list is shown and its row rectangles are current.
    TapMain(200, 30);
    HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
    RECT rc = {};
    // LVM_GETITEMRECT reads the kind of rectangle it should return from rc.left on input, so
    // LVIR_BOUNDS must be stored there before the message is sent.
    rc.left = LVIR_BOUNDS;
    SendMessageW(more, LVM_GETITEMRECT, WPARAM(row), LPARAM(&rc));
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // The row's centre is in list-client coordinates; QxTap is given screen coordinates, so the
    // point is converted first.
    ClientToScreen(more, &pt);
    QxTap(pt.x, pt.y);
  }
  // The script command "print FILE", as a script runs it.
  fs::path PrintToFile(const std::string& name) {
    fs::path pdf = dir_ / name;
    // EXPECT rather than ASSERT: a failed print still returns the path, and the test goes on to
    // read whatever is there.
    EXPECT_TRUE(PrintScriptCommand(pdf.string()));
    return pdf;
  }
  fs::path home_;
};

TEST_F(Print, TheSectionOnScreenWithItsHeader) {
  StartWithContent();
  OpenGlucoseAt(3);  // Specimen
  fs::path pdf = PrintToFile("section.pdf");
  std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Glucose, Fasting"), std::string::npos) << text;
  EXPECT_NE(text.find("Specimen"), std::string::npos) << text;
  EXPECT_NE(text.find("Quellix"), std::string::npos) << text;
  EXPECT_NE(text.find("Sample content, not for clinical use"), std::string::npos) << text;
  EXPECT_NE(text.find("Plasma from a gray-top tube; keep the sample on ice."), std::string::npos) << text;
  EXPECT_EQ(text.find("Sugar after a fast"), std::string::npos) << "only the section on screen";
  EXPECT_EQ(PdfPages(pdf), 1);
  // A4 comes from the de_DE locale set in SetUp; pdfinfo's page-size line names the paper.
  EXPECT_NE(PdfInfo(pdf).find("A4"), std::string::npos) << PdfInfo(pdf);
  EXPECT_NE(PdfInfo(pdf).find("Glucose, Fasting"), std::string::npos) << "the PDF's title";

  // The script replaces the file it names. A figure the section links to follows its text,
  // under its caption, with all its pixels (205 × 180).
  OpenGlucoseAt(7);  // Description
  // The same file name as the first print, so the text checks below show the second print replaced
  // the first file rather than adding to it.
  PrintToFile("section.pdf");
  text = PdfText(pdf);
  EXPECT_NE(text.find("Sugar after a fast."), std::string::npos) << text;
  EXPECT_EQ(text.find("gray-top"), std::string::npos) << text;
  EXPECT_GT(text.find("Figure 1"), text.find("Sugar after a fast.")) << text;
  std::string images = PdfImages(pdf);
  // pdfimages lists width and height as columns; the spaces around 205 and 180 keep them from
  // matching inside larger numbers.
  EXPECT_NE(images.find(" 205   180 "), std::string::npos) << images;
}

TEST_F(Print, CtrlShiftPSavesEverySectionInTheDocumentsFolderWithoutReplacingAFile) {
  StartWithContent();
  OpenGlucoseAt(3);
  // kCmdPrintAll is sent straight to the main window, the command Ctrl+Shift+P leads to; it saves
  // under the document folder with " - All sections" after the title.
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdPrintAll, 0);
  QxPump();
  fs::path first = home_ / "Documents" / "Glucose, Fasting - All sections.pdf";
  ASSERT_TRUE(fs::exists(first));
  ASSERT_FALSE(QxMessageBoxes().empty());
  EXPECT_EQ(QxMessageBoxes().back().text, L"Saved as PDF: " + first.wstring());
  std::string text = PdfText(first);
  size_t specimen = text.find("Specimen"), description = text.find("Description"),
         pretest = text.find("Pretest (Nursing Implications)");
  // If Pretest were missing, pretest would be npos and description < pretest would still hold, so
  // the extra pretest != npos check is what catches a missing last section.
  EXPECT_TRUE(specimen < description && description < pretest && pretest != std::string::npos) << text;
  EXPECT_LT(text.find("Plasma from a gray-top"), description) << "each text under its heading";
  EXPECT_GT(text.find("Instruct the patient to fast"), pretest) << text;
  // The size taken here is compared after the keyboard run, showing that the later Ctrl+Shift+P
  // did not overwrite this file.
  auto firstBytes = fs::file_size(first);

  // Ctrl+P and Ctrl+Shift+P from the keyboard, through the program's message loop: new names
  // beside the first file, which stays as it was.
  QxQueueCommands("key Ctrl+P\nkey Ctrl+Shift+P\nquit");
  RunMessageLoop(nullptr);
  // Ctrl+P saves only the section on screen, Specimen, under the title and the section name.
  fs::path second = home_ / "Documents" / "Glucose, Fasting - Specimen.pdf";
  EXPECT_TRUE(fs::exists(second));
  // The first name is taken, so the second all-sections file gets " (2)" before the extension.
  fs::path third = home_ / "Documents" / "Glucose, Fasting - All sections (2).pdf";
  EXPECT_TRUE(fs::exists(third));
  EXPECT_EQ(fs::file_size(first), firstBytes);

  // No home folder: said, nothing written.
  unsetenv("HOME");
  // Boxes are cleared first so that the size check below counts only the box from this print.
  QxClearMessageBoxes();
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdPrint, 0);
  ASSERT_EQ(QxMessageBoxes().size(), 1u);
  EXPECT_NE(QxMessageBoxes()[0].text.find(L"not saved"), std::wstring::npos);
}

TEST_F(Print, ATableOverItsMonograph) {
  StartWithContent();
  OpenGlucoseAt(7);
  // The table window opens over the monograph, and printing then takes the table, not the section
  // beneath it.
  ASSERT_EQ(OpenTableWindow(g_hwndMonograph, 1), 1);
  QxPump();
  fs::path pdf = PrintToFile("table.pdf");
  std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Table 1. Fasting rules"), std::string::npos) << text;
  // pdftotext lays cells of one row out on one line separated by spaces, so one or more spaces
  // between "Lipids" and "12" shows they stayed in their row.
  EXPECT_TRUE(std::regex_search(text, std::regex("Lipids +12"))) << "the cells, in their row: " << text;
  EXPECT_EQ(text.find("Sugar after a fast"), std::string::npos) << "the table, not the section under it";
  EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(Print, ALongAppendixPageOnLetterPaperBreaksBetweenLines) {
  // Overrides the A4 locale from SetUp before the program starts, so this print uses Letter.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  StartWithContent();
  TapMoreRow(5);  // Patient Prep for Tests
  ASSERT_TRUE(g_hwndContent && IsWindowVisible(g_hwndContent));
  fs::path pdf = PrintToFile("prep.pdf");
  // 612 x 792 points is US Letter, 8.5 by 11 inches at 72 points per inch.
  EXPECT_NE(PdfInfo(pdf).find("612 x 792"), std::string::npos) << PdfInfo(pdf);
  int pages = PdfPages(pdf);
  EXPECT_GE(pages, 3);
  std::string text = PdfText(pdf);
  // The header title appears once per page, so its count must equal the page count from pdfinfo.
  EXPECT_EQ(Count(text, "Patient Prep for Tests"), size_t(pages)) << "the header on every page";
  EXPECT_EQ(Count(text, "Sample content, not for clinical use"), size_t(pages));
  for (int n = 1; n <= pages; n++) {
    // \b on both ends stops page 1 of 3 being matched inside a longer number such as "11/3"; the
    // optional spaces allow "1/3" and "1 / 3".
    std::regex number("\\b" + std::to_string(n) + " ?/ ?" + std::to_string(pages) + "\\b");
    EXPECT_TRUE(std::regex_search(text, number)) << "page " << n << " numbered n / N";
  }
  // Every line once, in order: a line cut by a page break would show on both pages (or be lost).
  size_t at = 0;
  for (int n = 1; n <= 140; n++) {
    std::string step = "Step " + std::to_string(n) + ": keep the patient comfortable";
    EXPECT_EQ(Count(text, step), 1u) << step;
    size_t found = text.find(step);
    EXPECT_TRUE(found != std::string::npos && found > at) << step;
    if (found != std::string::npos) at = found;
  }
  // And each word lies wholly inside its page's text area, clear of the header and the margins.
  std::string boxes = RunCommand("pdftotext -bbox '" + pdf.string() + "' - 2>&1");
  std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">Step</word>");
  int seen = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    double yMin = std::stod((*it)[2]), yMax = std::stod((*it)[4]);
    // Words must start more than 60 points from the top, below the header, and end before 42
    // points from the bottom edge of the 792-point Letter page.
    EXPECT_GT(yMin, 60.0);
    EXPECT_LT(yMax, 792.0 - 42.0);
    seen++;
  }
  // One "Step" word per list item: 140 boxes show no item was dropped or drawn twice across a page
  // break.
  EXPECT_EQ(seen, 140);
}

TEST_F(Print, APanelAndNothingToPrint) {
  StartWithContent();
  // On the lookup list there is nothing to print: said, and no file.
  fs::path none = dir_ / "none.pdf";
  // On the lookup list no window holds printable content, so the script command fails and must
  // leave no file behind.
  EXPECT_FALSE(PrintScriptCommand(none.string()));
  EXPECT_FALSE(fs::exists(none));
  // The menu command on the same screen reports "Nothing to print" in one box and writes nothing
  // into Documents.
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdPrint, 0);
  ASSERT_EQ(QxMessageBoxes().size(), 1u);
  EXPECT_NE(QxMessageBoxes()[0].text.find(L"Nothing to print"), std::wstring::npos);
  EXPECT_TRUE(fs::is_empty(home_ / "Documents"));

  // Row 4 of the More list opens the panels screen, whose list control has the id 101.
  TapMoreRow(4);  // Organ/Disease Panels
  HWND list = GetDlgItem(g_hwndContent, 101);
  // LB_SETCURSEL changes the selection without notifying the parent, so the test then sends
  // LBN_SELCHANGE itself, as a user's click would, to make the screen show the panel.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendMessageW(g_hwndContent, WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE), LPARAM(list));
  QxPump();
  fs::path pdf = PrintToFile("panel.pdf");
  std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Sugar Panel"), std::string::npos) << text;
  EXPECT_NE(text.find("Organ/Disease Panels"), std::string::npos) << text;
  EXPECT_NE(text.find("This panel includes:"), std::string::npos) << text;
  // An included test is printed by its name followed by its cpt code in brackets.
  EXPECT_NE(text.find("Glucose, Fasting [79902 (sample)]"), std::string::npos) << text;
}

// The cases show that US, CA, MX and PH give Letter whether the name ends there or goes on with
// '.' or '@', while "en_USA", other countries, "C", "POSIX", an empty name and null all give A4.
TEST(Paper, TheLocaleDecides) {
  const struct {
    const char* name;
    Paper paper;
  } cases[] = {
      {"en_US.UTF-8", Paper::Letter}, {"fr_CA@euro", Paper::Letter}, {"es_MX", Paper::Letter},
      {"en_PH.UTF-8", Paper::Letter}, {"en_GB.UTF-8", Paper::A4},    {"de_DE", Paper::A4},
      {"en_AU.UTF-8", Paper::A4},     {"C", Paper::A4},              {"POSIX", Paper::A4},
      {"", Paper::A4},                {nullptr, Paper::A4},          {"en_USA", Paper::A4},
      {"C.UTF-8", Paper::A4},
  };
  for (const auto& c : cases) EXPECT_EQ(PaperOfLocale(c.name), c.paper) << (c.name ? c.name : "(none)");

  // LANG and LC_PAPER disagree and LC_ALL is unset, so the result shows which of the two is read
  // first.
  setenv("LANG", "en_GB.UTF-8", 1);
  setenv("LC_PAPER", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");
  EXPECT_STREQ(PaperLocaleName(), "en_US.UTF-8") << "LC_PAPER before LANG";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_STREQ(PaperLocaleName(), "de_DE.UTF-8") << "LC_ALL before both";
  // LC_ALL is set but empty and LC_PAPER is removed, so the name falls through to LANG.
  setenv("LC_ALL", "", 1);
  unsetenv("LC_PAPER");
  EXPECT_STREQ(PaperLocaleName(), "en_GB.UTF-8") << "an empty variable counts as unset";
}

}  // namespace
