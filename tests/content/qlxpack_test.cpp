// qlxpack: reading sources (with broken sources refused by file and line), compiling, building
// a content folder without partial writes, checking references, and synthetic content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "content/pdb.h"
#include "tools/qlxpack/check.h"
#include "tools/qlxpack/compile.h"
#include "tools/qlxpack/layouts.h"
#include "tools/qlxpack/source.h"
#include "tools/qlxpack/synth.h"

namespace fs = std::filesystem;
using namespace qlx;

namespace {

// A small complete source tree, in the shape of the examples of docs/content-source.md.
const std::map<std::string, std::string> kGoodSources = {
    {"tests/glucose.txt",
     "# sample content, not for clinical use\n"
     "@name Glucose, Fasting\n"
     "@section Synonym/Acronym\n<p>FBS.</p>\n"
     "@section Reference Value\n\n<p>70 to 99 mg/dL. See <a href=\"1\">Table 1</a>.</p>\n\n"
     "@section Description\n<p>Sugar after a fast; <fg>b</fg>-blockers. \xE2\x80\x93 caf\xC3\xA9</p>\n"
     "<p>See <a href=\"IDBM_T2\">figure</a>.</p>\n"},
    {"tests/hba1c.txt", "@name Hemoglobin A1c\r\n@section Specimen\r\n<p>Whole blood.</p>\r\n"},
    {"tests/alt.txt", "@name ALT\n@section Specimen\n<p>Serum.</p>\n##5 wire\n@@home\n"},
    {"index.txt",
     "Blood sugar | glucose\n"
     "diabetes tests | glucose, hba1c\n"
     "Liver function\n"
     "    Enzymes | alt\n"
     "\tSugar and ALT | alt, glucose\n"
     "Alanine aminotransferase | alt\n"},
    {"systems.txt", "@system Cardiovascular Lab Tests\nglucose\nalt | Alanine <fg>a</fg>\n@system Endocrine Lab Tests\nhba1c\n"},
    {"tables/1.txt", "<T><N>\n<L>Table 1. Glucose</L>\n<C>Age^mg/dL</C>\n<R>Adult^70\xE2\x80\x93" "99</R>\n"},
    {"tables/002.txt", "<T><L>Table 2</L><R>a^b</R>\n"},
    {"appendix-a.txt", "@category Overview\n@item Overview\n<p>Start. <a href=\"IDBM_A1\">fig</a></p>\n"
                       "@category Fasting\n@item Before\n<p>Fast.</p>\n@item After\n<p>Eat.</p>\n"},
    {"appendix-c.txt", "@entry PreTest\n<p>Before.</p>\n@entry Anxiety\n<p>Worry.</p>\n"},
    {"appendix-d.txt", "@category Overview\n@item Overview\n<p>Ages.</p>\n@category Infants\n"},
    {"appendix-e.txt", "@category Overview\n@item Overview\n<p>Herbs.</p>\n"},
    {"appendix-f.txt", "@category Background and Summary\n@item Background\n<p>Wash <a href=\"1\">1</a> "
                       "<a href=\"IDBM_F1\">symbol</a></p>\n"},
    {"annotations.txt", "@note 1\nWash hands.\nTwice.\n@note 2\nGloves.\n"},
    {"panels.txt", "@panel bmp | Basic Metabolic Panel\ncpt: 80048\nspecimen: Serum\nincludes: glu, na\n"
                   "@test glu | Glucose\ncpt: 82947\n@test na | Sodium\ncpt: 84295\n"},
    {"bibliography.txt", "Bibliography\n2nd sample edition\nAdams, R. (2019).\n\nBaker, T. (2021).\n"},
    {"images/TF2.jpg", "\xFF\xD8\xFF\xE0 not really a picture"},
    {"images/AF1.jpg", "\xFF\xD8\xFF\xE0 not really a picture"},
    {"README.md", "notes that the build ignores\n"},
};

// Fixture giving each test its own empty folder under the gtest temp directory. The helpers write
// source trees into it, build or check content folders there, and read records back from the
// databases they produce.
class QlxpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, so test processes running side by side never share a
    // tree.
    root_ = fs::path(::testing::TempDir()) / ("qlxpack_test_" + std::to_string(getpid()));
    // Clears anything left from an earlier run that got the same process id, so every test starts
    // from an empty root.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // Removes the whole tree, including every source, staging and output folder the test made inside
  // it.
  void TearDown() override { fs::remove_all(root_); }

  // Writes each map entry as a file under root_/name, making parent folders such as src/tests or
  // src/images first. Binary mode keeps CR LF line ends and raw bytes exactly as given, which the
  // hba1c source and the broken UTF-8 cases rely on. Files already in the folder are never
  // deleted, so callers that change the sources pass a new name.
  fs::path WriteSources(const std::map<std::string, std::string>& files, const std::string& name = "src") {
    fs::path src = root_ / name;
    for (const auto& [path, text] : files) {
      fs::create_directories((src / path).parent_path());
      std::ofstream(src / path, std::ios::binary) << text;
    }
    return src;
  }

  // Reads the whole file as raw bytes, with no line-end translation.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Decoded record n of a database file, split into its fields.
  static std::vector<Field> Record(const fs::path& file, unsigned n) {
    // Works on an in-memory copy of the database, through the same bounds logic as the stream
    // reader, so a test sees exactly the bytes the file stores.
    std::string img = Slurp(file);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(img.data());
    size_t start = 0, length = 0;
    std::vector<Field> fields;
    // Record numbers start at 1, as in the reader's own tests. When record n has no readable
    // bounds, the empty field list is returned.
    if (!PdbRecordBounds(p, img.size(), n, &start, &length)) return fields;
    std::string r = img.substr(start, length);
    // The stored transform depends on the position within the record, so the record is copied out
    // first and decoded from its own start.
    PdbDecodeRecord(reinterpret_cast<unsigned char*>(r.data()), unsigned(length));
    std::string why;
    // The layout is found by file name, so the file must be named like one of the database
    // layouts. Any explanation SplitRecord puts in why is not looked at.
    SplitRecord(*FindLayout(file.filename().string()), reinterpret_cast<unsigned char*>(r.data()), length, &fields, &why);
    return fields;
  }

  static unsigned Count(const fs::path& file) {
    // Reports the entries the file holds rather than the count in its header, as PdbRecordCountOf
    // does. A file too short for a header gives 0.
    std::string img = Slurp(file);
    return PdbRecordCountOf(reinterpret_cast<const unsigned char*>(img.data()), img.size());
  }

  // Builds as `qlxpack build` does; the errors of reading, or of the check of the result.
  std::vector<std::string> Build(const fs::path& src, const fs::path& out) {
    Diagnostics diag;
    std::vector<fs::path> figures;
    // Reading also gathers the figure files that the links need. Reading errors stop here, before
    // anything is compiled or any output folder is touched.
    Content c = ReadSources(src, diag, &figures);
    if (!diag.errors.empty()) return diag.errors;
    std::vector<Database> dbs = CompileContent(c);
    std::vector<std::string> errors;
    std::string error;
    // InstallContentFolder hands the callback a staging folder. Writing, figure copying and the
    // check all run there, and a false return from the callback refuses the install. The later
    // tests rely on this: a refused build leaves an existing output folder unchanged, and a fresh
    // one is never created.
    bool ok = InstallContentFolder(
        out,
        [&](const fs::path& stage, std::string* err) {
          if (!WriteDatabases(dbs, stage, err)) return false;
          // The images folder is made even when there are no figures to copy.
          fs::create_directories(stage / "images");
          for (const fs::path& f : figures) fs::copy_file(f, stage / "images" / f.filename());
          CheckReport r = CheckContentFolder(stage);
          // The check's errors are kept outside the callback so the caller gets them, not just a
          // failed install.
          errors = r.errors;
          return r.errors.empty();
        },
        &error);
    // A failure with no check errors came from somewhere else, such as writing the databases. In
    // that case the install's own message is the only error returned.
    if (!ok && errors.empty()) errors.push_back(error);
    return errors;
  }

  fs::path root_;
};

TEST_F(QlxpackTest, BuildsEveryDatabaseFromTheSources) {
  fs::path out = root_ / "out";
  // A successful build returns an empty error list. The build already ran the check on the staging
  // folder, and checking the installed folder again shows the install carried every file across.
  ASSERT_EQ(Build(WriteSources(kGoodSources), out), std::vector<std::string>{});
  EXPECT_TRUE(CheckContentFolder(out).errors.empty());
  for (const DatabaseLayout& l : DatabaseLayouts()) EXPECT_TRUE(fs::exists(out / l.file)) << l.file;
  // A fresh build writes the disclaimer choice file with "1".
  EXPECT_EQ(Slurp(out / "Dispref.001"), "1");
  EXPECT_EQ(Slurp(out / "images/TF2.jpg"), kGoodSources.at("images/TF2.jpg"));

  // Tests in key order: alt, glucose, hba1c. UTF-8 became the code page; blank edge lines went.
  ASSERT_EQ(Count(out / "QLXest.pdb"), 3u);
  // Tests are numbered by key: alt 1, glucose 2, hba1c 3. Field 0 holds the record number and
  // field 1 the name. The following fields hold the sections in heading order, so field 3, after
  // Synonym/Acronym, is empty because the source gives no text for it.
  std::vector<Field> glucose = Record(out / "QLXest.pdb", 2);
  ASSERT_EQ(glucose.size(), 17u);
  EXPECT_EQ(glucose[0].number, 2u);
  EXPECT_EQ(glucose[1].text, "Glucose, Fasting");
  EXPECT_EQ(glucose[2].text, "<p>FBS.</p>");
  EXPECT_EQ(glucose[3].text, "");
  // The blank lines around the Reference Value text are dropped. The blank line inside the
  // Description, however, survives in the joined text below.
  EXPECT_EQ(glucose[4].text, "<p>70 to 99 mg/dL. See <a href=\"1\">Table 1</a>.</p>");
  // The UTF-8 en dash and é are stored as the single bytes 0x96 and 0xE9. The source's opening "#"
  // line appears in no field.
  EXPECT_EQ(glucose[7].text, "<p>Sugar after a fast; <fg>b</fg>-blockers. \x96 caf\xE9</p>\n<p>See <a href=\"IDBM_T2\">figure</a>.</p>");
  // "##5 wire" and "@@home" keep their text with one leading marker removed. A doubled marker
  // keeps a line that would otherwise read as a comment or a directive.
  EXPECT_EQ(Record(out / "QLXest.pdb", 1)[3].text, "<p>Serum.</p>\n#5 wire\n@home");  // escapes undone, CR gone

  // Main Index sorted without regard to case; the heading's entries numbered in that order.
  ASSERT_EQ(Count(out / "QLXIdxMst.pdb"), 4u);
  // Compared by exact byte value, "diabetes tests" would sort after "Liver function" because
  // lowercase letters come after capitals. Here it sorts third.
  const char* names[] = {"Alanine aminotransferase", "Blood sugar", "diabetes tests", "Liver function"};
  for (unsigned n = 1; n <= 4; n++) EXPECT_EQ(Record(out / "QLXIdxMst.pdb", n)[4].text, names[n - 1]);
  // Field 5 lists the tests by their record numbers in QLXest.pdb. "diabetes tests | glucose,
  // hba1c" becomes "2,3".
  EXPECT_EQ(Record(out / "QLXIdxMst.pdb", 3)[5].text, "2,3");
  std::vector<Field> heading = Record(out / "QLXIdxMst.pdb", 4);
  // The heading "Liver function" points at detail rows 1 to 2. These rows are its two indented
  // entries, one indented with spaces and one with a tab, sorted as "Enzymes" then "Sugar and
  // ALT".
  EXPECT_EQ(heading[2].number, 1u);
  EXPECT_EQ(heading[3].number, 2u);
  // A heading names no tests itself, so its test list is empty.
  EXPECT_EQ(heading[5].text, "");
  // Detail row 2 is "Sugar and ALT | alt, glucose", so the list keeps the source order, alt 1 then
  // glucose 2.
  EXPECT_EQ(Record(out / "QLXIdxDtl.pdb", 2)[3].text, "1,2");
  // The Test Name list comes from the tests' names.
  EXPECT_EQ(Record(out / "QLXTstName.pdb", 1)[4].text, "ALT");
  EXPECT_EQ(Record(out / "QLXTstName.pdb", 3)[5].text, "3");

  // Body systems with their ranges and listed names.
  EXPECT_EQ(Record(out / "QLXSCtMst.pdb", 2)[1].number, 3u);
  // Row 2 is alt under the first system. Field 2 is its test number, and field 3 is the name
  // written after "|".
  EXPECT_EQ(Record(out / "QLXSScDtl.pdb", 2)[2].number, 1u);
  EXPECT_EQ(Record(out / "QLXSScDtl.pdb", 2)[3].text, "Alanine <fg>a</fg>");
  // An appendix category without items: last is one below first.
  EXPECT_EQ(Record(out / "QLXDCtMst.pdb", 2)[1].number, 2u);
  EXPECT_EQ(Record(out / "QLXDCtMst.pdb", 2)[2].number, 1u);
  // Plain texts for edit boxes use CR LF.
  EXPECT_EQ(Record(out / "QLXAnt.pdb", 1)[1].text, "Wash hands.\r\nTwice.");
  // A blank source line stays as an empty line between two CR LF pairs. Only the final newline is
  // dropped.
  EXPECT_EQ(Record(out / "QLXBiblio.pdb", 1)[0].text, "Bibliography\r\n2nd sample edition\r\nAdams, R. (2019).\r\n\r\nBaker, T. (2021).");
  // Panels: the panel lists its own number first, then the included entries.
  EXPECT_EQ(Record(out / "QLXAppBOD.pdb", 1)[4].text, "~1~2~3~");
  EXPECT_EQ(Record(out / "QLXAppBOD.pdb", 3)[4].text, "~3~");
  // The file tables/002.txt gives table 2, so leading zeros in a table's file name are accepted.
  // The trailing newline is dropped.
  EXPECT_EQ(Record(out / "QLXTblMst.pdb", 2)[1].text, "<T><L>Table 2</L><R>a^b</R>");
}

TEST_F(QlxpackTest, RebuildKeepsStateFilesAndTheDisclaimerChoice) {
  fs::path src = WriteSources(kGoodSources), out = root_ / "out";
  ASSERT_TRUE(Build(src, out).empty());
  // These two files stand for state written while the program runs. The sources produce neither
  // file, and a rebuild must leave both as the user left them.
  std::ofstream(out / "Dispref.001") << "2";
  std::ofstream(out / "Navigation.txt") << "M@1@0@0;";
  ASSERT_TRUE(Build(src, out).empty());
  EXPECT_EQ(Slurp(out / "Dispref.001"), "2");
  EXPECT_EQ(Slurp(out / "Navigation.txt"), "M@1@0@0;");
  // Every name in the output folder is scanned, so a staging folder left behind under any name
  // containing the marker fails the test.
  for (const auto& e : fs::directory_iterator(out))
    EXPECT_EQ(e.path().filename().string().find(".qlxpack-stage"), std::string::npos) << "staging folder left behind";
}

TEST_F(QlxpackTest, FailedBuildWritesNothing) {
  fs::path out = root_ / "out";
  ASSERT_TRUE(Build(WriteSources(kGoodSources), out).empty());
  // These bytes are kept so the refused build below can be shown to leave the database byte for
  // byte as it was.
  std::string before = Slurp(out / "QLXest.pdb");
  auto broken = kGoodSources;
  broken["tests/zzz.txt"] = "@name New test\n@section Specimen\n<p>\xCE\xB1</p>\n";  // α has no place
  // The extra test fails while the sources are read, so the installed folder is never touched.
  ASSERT_FALSE(Build(WriteSources(broken, "src2"), out).empty());
  EXPECT_EQ(Slurp(out / "QLXest.pdb"), before);
  // A figure link whose file is missing refuses the build of a fresh folder: nothing appears.
  fs::path fresh = root_ / "fresh";
  auto noFigure = kGoodSources;
  // appendix-a.txt still links IDBM_A1, so its figure file is now missing. Reading reports this,
  // and the fresh folder is never created.
  noFigure.erase("images/AF1.jpg");
  ASSERT_FALSE(Build(WriteSources(noFigure, "src3"), fresh).empty());
  EXPECT_FALSE(fs::exists(fresh / "QLXest.pdb"));
  EXPECT_FALSE(fs::exists(fresh / "Dispref.001"));
}

// Each case swaps one file of the good tree and expects a substring among the reading errors.
// Columns count characters, not bytes. In "<p>μg and CO₂" the two-byte μ takes one column, so ₂ is
// reported at column 13. In "@name AB" followed by a cut sequence, the cut byte is at column 9.
TEST_F(QlxpackTest, BrokenSourcesAreRefusedByFileAndLine) {
  struct Case {
    const char* what;
    std::string file;
    std::string text;  // replaces (or adds) the file; empty text removes it
    std::string expected;
  } cases[] = {
      {"a Greek letter has no place in the code page", "tests/alt.txt", "@name ALT\n@section Specimen\n<p>\xCE\xB1</p>\n",
       "tests/alt.txt:3:4: character U+03B1 (\xCE\xB1) has no place in the device code page; write <fg>a</fg>"},
      {"bytes that are not UTF-8", "tests/alt.txt", "@name A\xFF\n", "tests/alt.txt:1:8: invalid UTF-8"},
      {"a control character", "tests/alt.txt", "@name A\x01\n", "tests/alt.txt:1:8: control character U+0001"},
      {"no @name", "tests/alt.txt", "@section Specimen\nx\n", "tests/alt.txt: has no @name"},
      {"text before the first section", "tests/alt.txt", "@name A\nstray\n", "tests/alt.txt:2: text outside a section"},
      {"a misspelt heading", "tests/alt.txt", "@name A\n@section Specimens\n", "tests/alt.txt:2: unknown section heading"},
      {"a section given twice", "tests/alt.txt", "@name A\n@section Result\nx\n@section Result\ny\n",
       "tests/alt.txt:4: section \"Result\" given twice"},
      {"every character outside the code page on a line, each at its column", "tests/alt.txt",
       "@name ALT\n@section Specimen\n<p>\xCE\xBCg and CO\xE2\x82\x82</p>\n",
       "tests/alt.txt:3:13: character U+2082 (\xE2\x82\x82) has no place in the device code page; write <sub>2</sub>"},
      {"a cut UTF-8 sequence", "tests/alt.txt", "@name AB\xE2\x82\n", "tests/alt.txt:1:9: invalid UTF-8 (byte 0xE2)"},
      {"a misspelt heading lists the headings", "tests/alt.txt", "@name A\n@section specimens\n",
       "did you mean \"Specimen\"? The headings are: Synonym/Acronym, Specimen, Reference Value,"},
      {"a key differing from a file name only in case", "index.txt", "Sugar | Glucose\n",
       "index.txt:1: unknown test key \"Glucose\" (tests/glucose.txt: keys are case-sensitive; did you mean glucose?)"},
      {"a body-system key differing only in case", "systems.txt", "@system S\nALT\n",
       "systems.txt:2: unknown test key \"ALT\" (tests/alt.txt: keys are case-sensitive; did you mean alt?)"},
      {"a bold tag not closed in a section", "tests/alt.txt", "@name A\n@section Result\n<p><b>x</p>\n",
       "tests/alt.txt:3:4: <b> is not closed"},
      {"an italic tag closed twice", "tests/alt.txt", "@name A\n@section Result\n<p><i>x</i></i></p>\n",
       "tests/alt.txt:3:12: </i> closes nothing"},
      {"a subscript not closed in a test name", "tests/alt.txt", "@name  CO<sub>2\n@section Result\nx\n",
       "tests/alt.txt:1:10: <sub> is not closed"},
      {"a superscript not closed in an index name", "index.txt", "Vitamin B<sup>12 | glucose\n",
       "index.txt:1:10: <sup> is not closed"},
      {"a code-letter tag not closed in an appendix", "appendix-d.txt", "@category O\n@item O\n<p><FG>m</p>\n",
       "appendix-d.txt:3:4: <fg> is not closed"},
      {"a character tag closed twice after an escaped line", "tests/alt.txt", "@name A\n@section Result\n@@<ch>e</ch></ch>\n",
       "tests/alt.txt:3:13: </ch> closes nothing"},
      {"a key that is not a test", "index.txt", "Sugar | glucose, glucos\n", "index.txt:1: unknown test key \"glucos\""},
      {"a heading without entries", "index.txt", "Liver\nSugar | glucose\n", "index.txt:1: sub-index heading \"Liver\" has no indented entries"},
      {"a sub-entry without tests", "index.txt", "Liver\n  Enzymes\n", "index.txt:2: sub-entry \"Enzymes\" needs its tests"},
      {"a gap in the table numbers", "tables/004.txt", "<T><L>4</L>\n", "table 3 is missing"},
      {"a table number above 315", "tables/316.txt", "<T>\n", "tables/316.txt: a table file is named by its number"},
      {"a link to a table that does not exist", "tests/alt.txt", "@name A\n@section Result\n\n<a href=\"3\">t</a>\n",
       "tests/alt.txt:4: table 3 does not exist"},
      {"a link to table 0", "tests/alt.txt", "@name A\n@section Result\n<a href=\"0\">t</a>\n",
       "tests/alt.txt:3: link target \"0\" opens nothing"},
      {"a figure whose file is missing", "tests/alt.txt", "@name A\n@section Result\n<a href='IDBM_T5'>f</a>\n",
       "tests/alt.txt:3: figure IDBM_T5 needs images/TF5.jpg, which is missing"},
      {"a monograph linking an appendix figure", "tests/alt.txt", "@name A\n@section Result\n<a href=IDBM_A1>f</a>\n",
       "tests/alt.txt:3: link target \"IDBM_A1\" opens nothing"},
      {"a link in an appendix without links", "appendix-d.txt", "@category O\n@item O\n<a href=\"1\">x</a>\n",
       "appendix-d.txt:3: link target \"1\" opens nothing"},
      {"an annotation link beyond the notes", "appendix-f.txt", "@category B\n@item B\n<a href=\"3\">x</a>\n",
       "appendix-f.txt:3: annotation 3 does not exist"},
      {"notes out of order", "annotations.txt", "@note 1\na\n@note 3\nb\n", "annotations.txt:3: expected @note 2"},
      {"an eighth category of appendix F", "appendix-f.txt",
       "@category 1\n@category 2\n@category 3\n@category 4\n@category 5\n@category 6\n@category 7\n@category 8\n",
       "appendix-f.txt:8: this appendix holds at most 7 categories"},
      {"an item before any category", "appendix-e.txt", "@item X\n", "appendix-e.txt:1: @item before the first @category"},
      {"a band text too long", "appendix-c.txt", "@entry " + std::string(50, 'x') + "\n", "appendix-c.txt:1: entry title"},
      {"a panel including an unknown entry", "panels.txt", "@panel p | P\ncpt: 1\nspecimen: s\nincludes: q\n",
       "panels.txt:4: unknown panel entry key \"q\""},
      {"a panel without its specimen", "panels.txt", "@panel p | P\ncpt: 1\nincludes: p\n", "panels.txt:1: panel \"P\" needs a specimen"},
      {"a panel text over 999 characters", "panels.txt",
       "@panel p | " + std::string(990, 'P') + "\ncpt: 1\nspecimen: s\nincludes: t\n@test t | T\ncpt: 2\n",
       "panels.txt:1: the text of"},
      {"an unknown directive", "systems.txt", "@sytem X\n", "systems.txt:1: unknown directive @sytem"},
      {"a body system without tests", "systems.txt", "@system Empty\n@system Full\nalt\n", "systems.txt:1: body system \"Empty\" has no tests"},
      {"a test key that is not a valid key", "tests/bad key.txt", "@name B\n", "is not a valid test key"},
  };
  int i = 0;
  for (const Case& c : cases) {
    auto files = kGoodSources;
    files[c.file] = c.text;
    // Each case gets its own folder because WriteSources never deletes files. A file added by one
    // case, such as tables/316.txt, would otherwise still be there for the next.
    fs::path src = WriteSources(files, "case" + std::to_string(i++));
    Diagnostics diag;
    // No figure list is wanted here, so a null pointer is passed.
    ReadSources(src, diag, nullptr);
    std::string all;
    for (const std::string& e : diag.errors) all += e + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << "\nerrors:\n" << all;
    // (src / "") is the source folder with a trailing separator. Finding it in the errors shows
    // that messages name the file by its full path, not only the relative part the cases expect.
    EXPECT_NE(all.find((src / "").string()), std::string::npos) << c.what << ": the message names the file";
  }
}

// Inline tags may span the lines of a text, be written in capitals and sit beside a plain "<".
TEST_F(QlxpackTest, ClosedInlineTagsAreAccepted) {
  auto files = kGoodSources;
  // The <b> tag opens on one line and closes on the next. <SUB> is in capitals, and "a < b" uses a
  // plain "<" that starts no tag.
  files["tests/alt.txt"] = "@name ALT <i>x</i>\n@section Specimen\n<p><b>Serum\nonly</b> <SUB>2</SUB> a < b <fg>m</fg></p>\n";
  Diagnostics diag;
  ReadSources(WriteSources(files), diag, nullptr);
  // gtest evaluates the streamed message only when the expectation fails, so front() is called
  // only on a non-empty list.
  EXPECT_TRUE(diag.errors.empty()) << diag.errors.front();
}

TEST_F(QlxpackTest, MissingSourcesGiveEmptyDatabases) {
  fs::path out = root_ / "out";
  fs::create_directories(root_ / "empty");
  // An empty source folder still builds, and the check run inside Build passes with it.
  ASSERT_TRUE(Build(root_ / "empty", out).empty());
  // Every layout file is written even when the sources give it nothing, and each holds zero
  // entries.
  for (const DatabaseLayout& l : DatabaseLayouts()) EXPECT_EQ(Count(out / l.file), 0u) << l.file;
}

// Broken compiled content: each mutation breaks one reference, which check must report.
TEST_F(QlxpackTest, CheckReportsBrokenReferences) {
  Diagnostics diag;
  std::vector<fs::path> figures;
  // Read once. Each case below starts from its own copy, so one case's change never reaches
  // another.
  Content good = ReadSources(WriteSources(kGoodSources), diag, &figures);
  ASSERT_TRUE(diag.errors.empty());
  // Writes v big-endian into four bytes of an already compiled record, as the database fields are
  // stored. For example, v = 7 at offset 12 puts 00 00 00 07 into bytes 12 to 15.
  auto patch32 = [](std::string& record, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) record[at + size_t(k)] = char(v >> (24 - 8 * k));
  };
  struct Case {
    const char* what;
    std::function<void(Content&)> content;
    std::function<void(std::map<std::string, std::vector<std::string>>&)> records;
    std::string expected;
  } cases[] = {
      {"an index entry names a test that does not exist", [](Content& c) { c.mainIndex[0].tests = {9}; }, nullptr,
       "names test \"9\""},
      {"a test list with an empty piece", [](Content& c) { c.mainIndex[1].tests = {1, 0}; }, nullptr, "names test \"0\""},
      {"a sub-index range beyond the detail database", nullptr,
       [&](auto& r) { patch32(r["QLXIdxMst.pdb"][3], 12, 7); }, "QLXIdxMst.pdb record 4: sub-index range 1 to 7"},
      {"the Main Index out of order", nullptr, [](auto& r) { std::swap(r["QLXIdxMst.pdb"][0][16], r["QLXIdxMst.pdb"][1][16]); },
       "out of order"},
      {"the Test Name list out of order", nullptr, [](auto& r) { r["QLXTstName.pdb"][0][16] = 'Z'; }, "QLXTstName.pdb record 2: out of order"},
      {"a body system range beyond its rows", nullptr, [&](auto& r) { patch32(r["QLXSCtMst.pdb"][1], 8, 9); },
       "QLXSCtMst.pdb record 2: test rows"},
      {"a body-system row names no test", [](Content& c) { c.systems[0].rows[0].test = 44; }, nullptr, "test 44 does not exist"},
      {"a monograph links table 316", [](Content& c) { c.tests[0].sections[9] = "<a href=\"316\">x</a>"; }, nullptr,
       "QLXest.pdb record 1: link target \"316\" opens nothing"},
      {"a monograph links a table beyond the tables", [](Content& c) { c.tests[0].sections[9] = "<A HREF=3>x</A>"; }, nullptr,
       "table 3 does not exist"},
      {"a figure link without its file", [](Content& c) { c.tests[0].sections[0] = "<a href=\"IDBM_T9\">x</a>"; }, nullptr,
       "needs images/460F.jpg"},
      {"an appendix category range beyond its items", nullptr, [&](auto& r) { patch32(r["QLXACtMst.pdb"][1], 8, 5); },
       "QLXACtMst.pdb record 2: items 2 to 5"},
      {"a direct category of appendix A without items", [](Content& c) { c.appendixA[1].items.clear(); }, nullptr,
       "category row 1 is shown directly but has no item"},
      {"an item target beyond the items", nullptr, [&](auto& r) { patch32(r["QLXEScDtl.pdb"][0], 0, 4); },
       "target item 4 does not exist"},
      {"an annotation link beyond the annotations", [](Content& c) { c.annotations.pop_back(); c.appendixF[0].items[0].body += "<a href=\"2\">"; },
       nullptr, "annotation 2 does not exist"},
      {"a panel number list names no record", nullptr, [](auto& r) { r["QLXAppBOD.pdb"][0].replace(r["QLXAppBOD.pdb"][0].size() - 3, 1, "9"); },
       "names record \"9\""},
      {"record 22 of the panels is not the hidden one", [](Content& c) {
         // Adds 25 more panels, so a record 22 exists for the patch below to change.
         for (int i = 0; i < 25; i++) c.panels.push_back({false, "T" + std::to_string(i), "1", "", {}});
       },
       [&](auto& r) { patch32(r["QLXAppBOD.pdb"][21], 0, 99); }, "record 22: the panel list leaves record 22 out"},
      {"an empty record", nullptr, [](auto& r) { r["QLXTblMst.pdb"][1].clear(); }, "QLXTblMst.pdb: 1 of 2 records cannot be read"},
      {"a record whose last text has no zero", nullptr, [](auto& r) { r["QLXAnt.pdb"][0].pop_back(); },
       "QLXAnt.pdb record 1: text \"text\" has no ending zero"},
      {"a database missing", nullptr, [](auto& r) { r.erase("QLXBiblio.pdb"); }, "QLXBiblio.pdb: missing"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The mutation applies to a copy, and compiling follows, so content changes pass through the
    // real compiler.
    Content content = good;
    if (c.content) c.content(content);
    std::map<std::string, std::vector<std::string>> records;
    // Records are collected by file name, so the record mutations can pick a database by name and
    // erase a whole database.
    for (Database& d : CompileContent(content)) records[d.file] = d.records;
    if (c.records) c.records(records);
    fs::path dir = root_ / ("check" + std::to_string(i++));
    fs::create_directories(dir / "images");
    std::vector<Database> dbs;
    // The database list is rebuilt from the map. An erased file is therefore simply not written,
    // and the others follow the map's order by name.
    for (auto& [file, recs] : records) dbs.push_back({file, recs});
    std::string error;
    // The mutated bytes must still write out. Only the check should notice the break.
    ASSERT_TRUE(WriteDatabases(dbs, dir, &error)) << error;
    // The good figures are copied, so the only fault in the folder is the one the case made.
    for (const fs::path& f : figures) fs::copy_file(f, dir / "images" / f.filename());
    // The check runs directly on the folder rather than through Build, so nothing refuses the
    // write and the broken folder stays for the check.
    CheckReport report = CheckContentFolder(dir);
    std::string all;
    for (const std::string& e : report.errors) all += e + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << "\nerrors:\n" << all;
  }
}

// A missing or unreadable database is one error, not one for each record that refers to it.
TEST_F(QlxpackTest, CheckSaysABrokenDatabaseOnce) {
  Diagnostics diag;
  std::vector<fs::path> figures;
  Content good = ReadSources(WriteSources(kGoodSources), diag, &figures);
  ASSERT_TRUE(diag.errors.empty());
  struct Case {
    const char* what;
    std::function<void(std::map<std::string, std::vector<std::string>>&)> records;
    std::string expected;
  } cases[] = {
      {"tests missing", [](auto& r) { r.erase("QLXest.pdb"); }, "QLXest.pdb: missing"},
      {"no table readable", [](auto& r) { for (auto& t : r["QLXTblMst.pdb"]) t.clear(); },
       "QLXTblMst.pdb: 2 of 2 records cannot be read (empty, or offsets outside the file or out of order): 1, 2"},
      {"appendix items missing", [](auto& r) { r.erase("QLXAScDtl.pdb"); }, "QLXAScDtl.pdb: missing"},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::map<std::string, std::vector<std::string>> records;
    for (Database& d : CompileContent(good)) records[d.file] = d.records;
    c.records(records);
    fs::path dir = root_ / ("broken" + std::to_string(i++));
    fs::create_directories(dir / "images");
    std::vector<Database> dbs;
    for (auto& [file, recs] : records) dbs.push_back({file, recs});
    std::string error;
    ASSERT_TRUE(WriteDatabases(dbs, dir, &error)) << error;
    for (const fs::path& f : figures) fs::copy_file(f, dir / "images" / f.filename());
    CheckReport report = CheckContentFolder(dir);
    // Exactly one error is required. Every other database that refers to the broken one must stay
    // silent.
    ASSERT_EQ(report.errors.size(), 1u) << c.what << ": " << ::testing::PrintToString(report.errors);
    EXPECT_EQ(report.errors[0], c.expected) << c.what;
  }
  // A folder that does not exist gives a single error.
  CheckReport none = CheckContentFolder(root_ / "no-such-folder");
  EXPECT_EQ(none.errors, std::vector<std::string>{"no such folder"});
  fs::create_directories(root_ / "empty");
  // A folder with no databases at all gives a single error too, which is different from databases
  // that are present but empty.
  CheckReport empty = CheckContentFolder(root_ / "empty");
  ASSERT_EQ(empty.errors.size(), 1u);
  EXPECT_NE(empty.errors[0].find("no content databases"), std::string::npos);
}

// An index or test-name entry that starts with markup sorts before "A", where nobody looks for
// it: the check warns of it.
TEST_F(QlxpackTest, CheckWarnsOfEntriesStartingWithMarkup) {
  Diagnostics diag;
  std::vector<fs::path> figures;
  Content content = ReadSources(WriteSources(kGoodSources), diag, &figures);
  ASSERT_TRUE(diag.errors.empty());
  // Names starting with "<" sort before every capital letter, so both edited entries move to
  // record 1 of their lists.
  content.mainIndex[0].name = "<fg>b</fg>-hCG";
  content.tests[1].name = "<fg>a</fg>-fetoprotein";
  fs::path dir = root_ / "markup";
  fs::create_directories(dir / "images");
  std::string error;
  ASSERT_TRUE(WriteDatabases(CompileContent(content), dir, &error)) << error;
  for (const fs::path& f : figures) fs::copy_file(f, dir / "images" / f.filename());
  CheckReport report = CheckContentFolder(dir);
  // Starting with markup is only a warning. The folder still has no errors.
  EXPECT_EQ(report.errors, std::vector<std::string>{});
  std::vector<std::string> markup;  // the sources have no figures, which is warned of too
  for (const std::string& w : report.warnings)
    if (w.find("starts with markup") != std::string::npos) markup.push_back(w);
  ASSERT_EQ(markup.size(), 2u) << ::testing::PrintToString(report.warnings);
  EXPECT_NE(markup[0].find("QLXIdxMst.pdb record 1: \"<fg>b</fg>-hCG\" starts with markup"), std::string::npos)
      << markup[0];
  EXPECT_NE(markup[1].find("QLXTstName.pdb record 1: \"<fg>a</fg>-fetoprotein\" starts with markup"),
            std::string::npos)
      << markup[1];
}

// The sample content shipped with the program builds and checks without an error or a warning.
TEST_F(QlxpackTest, SampleContentChecksClean) {
  Diagnostics diag;
  std::vector<fs::path> figures;
  // The shipped samples are read from the folder named by QLX_SAMPLE_SOURCES. Unlike the test
  // tree, they must bring every figure they link.
  Content content = ReadSources(QLX_SAMPLE_SOURCES, diag, &figures);
  ASSERT_EQ(diag.errors, std::vector<std::string>{});
  fs::path dir = root_ / "sample";
  fs::create_directories(dir / "images");
  std::string error;
  ASSERT_TRUE(WriteDatabases(CompileContent(content), dir, &error)) << error;
  for (const fs::path& f : figures) fs::copy_file(f, dir / "images" / f.filename());
  CheckReport report = CheckContentFolder(dir);
  EXPECT_EQ(report.errors, std::vector<std::string>{});
  // The good test tree draws warnings, but the samples must draw none.
  EXPECT_EQ(report.warnings, std::vector<std::string>{});
}

TEST_F(QlxpackTest, SynthIsFullSizeDeterministicAndPassesCheck) {
  // Seed 7 must fill the content to the full sizes the synthetic constants give, with every table
  // number in use.
  Content a = SynthContent(7);
  EXPECT_EQ(a.tests.size(), size_t(kSynthTests));
  EXPECT_EQ(a.mainIndex.size(), size_t(kSynthIndexEntries));
  EXPECT_EQ(a.tables.size(), size_t(kMaxTables));
  for (const qlx::Test& t : a.tests)
    for (const std::string& s : t.sections) ASSERT_FALSE(s.empty()) << "every test has all fifteen sections";
  int kinds[3] = {};
  // Index entries are counted in three kinds: headings with no tests, entries with one test, and
  // entries with several. Each kind must occur.
  for (const IndexEntry& e : a.mainIndex) kinds[e.tests.empty() ? 0 : e.tests.size() == 1 ? 1 : 2]++;
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
  EXPECT_GT(kinds[2], 0);

  std::vector<Database> first = CompileContent(a);
  std::vector<Database> again = CompileContent(SynthContent(7));
  std::vector<Database> other = CompileContent(SynthContent(8));
  ASSERT_EQ(first.size(), again.size());
  // The same seed compiles to identical records in every database.
  for (size_t i = 0; i < first.size(); i++) EXPECT_EQ(first[i].records, again[i].records) << first[i].file;
  // A different seed must change the records of at least the fourth database.
  EXPECT_NE(first[3].records, other[3].records);

  fs::path out = root_ / "synth";
  std::string error;
  ASSERT_TRUE(InstallContentFolder(
      out,
      [&](const fs::path& stage, std::string* err) {
        // Synthetic figures are made for the same seed as the databases, so every figure link the
        // content holds finds its file.
        return WriteDatabases(first, stage, err) && SynthFigures(stage / "images", 7, err);
      },
      &error))
      << error;
  CheckReport report = CheckContentFolder(out);
  // The synthetic content must check with no errors and no warnings, just like the samples.
  EXPECT_EQ(report.errors, std::vector<std::string>{});
  EXPECT_EQ(report.warnings, std::vector<std::string>{});
}

}  // namespace
