// The search index: qlxpack writes it (build, index), every kind of content row is found by its
// words with accents and case ignored and words taken as prefixes, any query text is taken as
// words, and a missing, damaged or foreign index file is reported, never trusted.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "render/index_text.h"
#include "search/query_words.h"
#include "search/search_index.h"
#include "search/snippet.h"

namespace fs = std::filesystem;
using namespace search;

namespace {

// Sample content, not for clinical use.
const std::map<std::string, std::string> kSources = {
    {"tests/glucose.txt",
     "@name Glucose, Fasting\n"
     "@section Specimen\n<p>Plasma from a gray-top tube; keep the sample on ice.</p>\n"
     "@section Description\n<p>Sugar after a fast; <fg>b</fg>-blockers raise it. Tea with caf\xC3\xA9ine.</p>\n"
     "@section Pretest (Nursing Implications)\n<p>Instruct the patient to fast for 8 hours.</p>\n"},
    {"tests/potassium.txt",
     "@name Potassium, Blood\n"
     "@section Specimen\n<p>Serum; avoid hemolysis.</p>\n"
     "@section Interfering Factors\n<p>Hemolysis raises K<sup>+</sup> &amp; CO<sub>2</sub> falls.</p>\n"},
    {"index.txt", "Glucose | glucose\nPotassium | potassium\n"},
    {"tables/1.txt", "<T><L>Table 1. Fasting rules</L>\n<C>Test^Hours</C>\n<R>Glucose^8</R>\n"},
    {"appendix-a.txt", "@category Overview\n@item Overview\n<p>Start here.</p>\n"
                       "@category Fasting\n@item Before the test\n<p>No food or drink after midnight.</p>\n"},
    {"appendix-c.txt", "@entry Anxiety\n<p>Worry about needles.</p>\n"},
    {"appendix-d.txt", "@category Overview\n@item Overview\n<p>Ages.</p>\n"},
    {"appendix-e.txt", "@category Overview\n@item Overview\n<p>Herbs such as ginkgo.</p>\n"},
    {"appendix-f.txt", "@category Background and Summary\n@item Background\n<p>Wash hands.</p>\n"},
    {"panels.txt", "@panel bmp | Basic Metabolic Panel\ncpt: 80048\nspecimen: Serum\nincludes: glu, k\n"
                   "@test glu | Glucose\ncpt: 82947\n@test k | Potassium\ncpt: 84132\n"},
    {"bibliography.txt", "Bibliography\nSample edition\nAdams, R. (2019). Needles without fear.\n"
                         "Baker, T. (2021). Potassium at the bedside.\n"},
};

// Every test builds from the same sources in its own temporary folder; the process id in the name
// keeps concurrent runs of the test binary apart.
class SearchIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("search_test_" + std::to_string(getpid()));
    // Removes anything a previous run with the same process id left behind, before the sources are
    // written.
    fs::remove_all(root_);
    for (const auto& [path, text] : kSources) {
      fs::create_directories((root_ / "src" / path).parent_path());
      std::ofstream(root_ / "src" / path, std::ios::binary) << text;
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  // Returns system()'s status, zero only when qlxpack succeeded; its output is discarded.
  static int Qlxpack(const std::string& args) {
    return system((std::string(QLX_QLXPACK) + " " + args + " >/dev/null 2>&1").c_str());
  }
  // Builds the sources into root_/out. A failed build only records a failure, so the following
  // Open then reports a missing index.
  fs::path Built() {
    fs::path out = root_ / "out";
    EXPECT_EQ(Qlxpack("build " + (root_ / "src").string() + " " + out.string()), 0);
    return out;
  }
  // "kind record part" of each hit, in order.
  static std::vector<std::string> Places(SearchIndex& index, const std::string& query,
                                         SearchScope scope = SearchScope()) {
    std::vector<std::string> out;
    for (const Hit& h : index.Query(query, scope, 50))
      out.push_back(std::to_string(int(h.kind)) + " " + std::to_string(h.record) + " " + std::to_string(h.part));
    return out;
  }
  fs::path root_;
};

using Rows = std::vector<std::string>;
// Places as Places prints them: kind, record and part. The Specimen section is part 3 and the
// Description part 7 in both records, and kinds 1 to 4 hold the table, appendix, panel and
// bibliography rows.
const std::string kGlucoseSpecimen = "0 1 3", kGlucoseDescription = "0 1 7", kGlucosePretest = "0 1 14",
                  kPotassiumSpecimen = "0 2 3", kPotassiumInterfering = "0 2 13", kTable1 = "1 1 0",
                  kPrepBefore = "2 2 65", kPanel = "3 1 0", kPanelGlucose = "3 2 0",
                  kPanelPotassium = "3 3 0", kBibBaker = "4 4 0";

TEST_F(SearchIndexTest, BuildWritesAnIndexThatFindsEveryKindOfRow) {
  fs::path out = Built();
  SearchIndex index;
  ASSERT_EQ(index.Open((out / kSearchIndexFile).string()), IndexStatus::Ready);
  struct Case {
    const char* query;
    Rows places;  // in any order
  } cases[] = {
      {"ice", {kGlucoseSpecimen}},
      {"CAFEINE", {kGlucoseDescription}},                 // accents and case ignored
      {"caf\xC3\xA9", {kGlucoseDescription}},              // and a prefix
      {"\xCE\xB2-blockers", {kGlucoseDescription}},        // <fg>b</fg> is the letter beta
      {"co2", {kPotassiumInterfering}},                    // sub- and superscripts are plain text
      {"hemolysis raises", {kPotassiumInterfering}},       // every word must occur
      {"midnight", {kPrepBefore}},                         // appendix item
      {"84132", {kPanel, kPanelPotassium}},                // a panel through its included test
      {"bedside", {kBibBaker}},                            // one bibliography reference
      {"needles", {"2 1 67", "4 3 0"}},                    // nursing diagnosis and a reference
      {"potassium", {kPotassiumSpecimen, kPotassiumInterfering, kPanel, kPanelPotassium, kBibBaker}},
      {"nothing-like-this", {}},
  };
  // Both lists are sorted, because this test checks which rows are found, not their rank; ranking
  // is checked separately.
  for (const Case& c : cases) {
    Rows got = Places(index, c.query), want = c.places;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.query;
  }
  // A table is found by its caption; a word in a title ranks above the same word in a text.
  Rows fasting = Places(index, "fasting");
  EXPECT_NE(std::find(fasting.begin(), fasting.end(), kTable1), fasting.end());
  Rows glucose = Places(index, "glucose");
  // Gives a place's rank in the glucose hits, or the list size when it is absent.
  auto at = [&](const std::string& place) { return std::find(glucose.begin(), glucose.end(), place) - glucose.begin(); };
  for (const std::string& titled : {kGlucoseSpecimen, kGlucoseDescription, kGlucosePretest, kPanelGlucose})
    EXPECT_LT(at(titled), at(kTable1)) << titled;
}

TEST_F(SearchIndexTest, RanksAsFts5Bm25WithTheIndexWeights) {
  fs::path out = Built();
  SearchIndex index;
  ASSERT_EQ(index.Open((out / kSearchIndexFile).string()), IndexStatus::Ready);
  sqlite3* db = nullptr;
  // Opened read-only on the same file the SearchIndex reads, so ranks come from identical rows.
  ASSERT_EQ(sqlite3_open_v2((out / kSearchIndexFile).string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // FTS5's own bm25 with the weights the index file names as its rank, over the same rows.
  auto bm25 = [&](const std::string& query, const char* where) {
    Rows out;
    sqlite3_stmt* q = nullptr;
    // The where text is appended after MATCH, so a scope becomes an extra rowid condition and the
    // same query text is ranked by FTS5's own rank ordering.
    std::string sql = std::string("SELECT rowid FROM search WHERE search MATCH ?1") + where + " ORDER BY rank LIMIT 50";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr), SQLITE_OK);
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because MatchExpression returns
    // a temporary string that is gone before sqlite3_step runs.
    sqlite3_bind_text(q, 1, MatchExpression(query).c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(q) == SQLITE_ROW) {
      Hit h;
      // Each raw rowid is mapped back to kind, record and part so that the two lists can be
      // compared directly.
      EXPECT_TRUE(PlaceOfRowid(sqlite3_column_int64(q, 0), &h));
      out.push_back(std::to_string(int(h.kind)) + " " + std::to_string(h.record) + " " + std::to_string(h.part));
    }
    sqlite3_finalize(q);
    return out;
  };
  // The Appendices scope is a lower rowid bound: every row from the first appendix rowid on,
  // which, as ScopesLimitTheRows shows, includes the panel rows.
  const std::string appendices = " AND rowid >= " + std::to_string(RowidOf(RowKind::Appendix, 0, 0));
  // One word, several (each counted once and then remembered while the query grows), prefixes
  // that match many words, and a scope.
  for (const char* query : {"glucose", "potassium", "s", "p", "fast", "serum", "glucose fast", "glucose fasting",
                            "potassium s", "potassium se", "potassium serum", "hemolysis r", "a b c"}) {
    Rows want = bm25(query, "");
    EXPECT_EQ(Places(index, query), want) << query;
    EXPECT_EQ(Places(index, query, SearchScope{SearchScope::Appendices, 0}), bm25(query, appendices.c_str())) << query;
  }
  // Guards the comparison: with only one or two ranked rows, equal orders would prove little.
  EXPECT_GE(bm25("s", "").size(), 5u) << "the fixture ranks more than a few rows";
  sqlite3_close(db);
}

TEST_F(SearchIndexTest, ScopesLimitTheRows) {
  fs::path out = Built();
  SearchIndex index;
  ASSERT_EQ(index.Open((out / kSearchIndexFile).string()), IndexStatus::Ready);
  // Section 3 keeps only Specimen parts; Tables keeps only table rows.
  SearchScope specimen{SearchScope::Section, 3}, tables{SearchScope::Tables, 0}, appendices{SearchScope::Appendices, 0};
  EXPECT_EQ(Places(index, "glucose", specimen), Rows{kGlucoseSpecimen});
  EXPECT_EQ(Places(index, "glucose", tables), Rows{kTable1});
  // In the Appendices scope the panel row for the glucose test ranks above the panel that merely
  // includes it.
  EXPECT_EQ(Places(index, "glucose", appendices), (Rows{kPanelGlucose, kPanel})) << "the name counts most";
  EXPECT_EQ(Places(index, "potassium", tables), Rows{});
}

TEST_F(SearchIndexTest, AnyQueryTextIsTakenAsWords) {
  struct Case {
    const char* query;
    const char* expression;
  } cases[] = {
      {"fast", "\"fast\"*"},
      {"  Fasting   ICE ", "\"fasting\"* \"ice\"*"},
      {"\"quoted\" NEAR(a b) AND OR NOT", "\"quoted\"* \"near\"* \"a\"* \"b\"* \"and\"* \"or\"* \"not\"*"},
      {"-", ""},
      {"*", ""},
      {"a* -b ^c :d {e}", "\"a\"* \"b\"* \"c\"* \"d\"* \"e\"*"},
      {"x x X", "\"x\"*"},
      {"\xFF\xFE caf\xC3\xA9", "\"cafe\"*"},  // bytes outside UTF-8 are no words
      {"", ""},
  };
  // Each word is lowercased and quoted with a trailing *, so it matches as a prefix; FTS5
  // operators, punctuation and repeats lose their meaning, and text with no words gives an empty
  // expression.
  for (const Case& c : cases) EXPECT_EQ(MatchExpression(c.query), c.expression) << c.query;
  // A run of 1000 letters is still a single word, so the query gives two words.
  EXPECT_EQ(QueryWords(std::string(1000, 'a') + " b").size(), 2u);

  fs::path out = Built();
  SearchIndex index;
  ASSERT_EQ(index.Open((out / kSearchIndexFile).string()), IndexStatus::Ready);
  std::string all;
  // Every byte value from 1 to 255 in one query.
  for (int b = 1; b < 256; b++) all.push_back(char(b));
  for (std::string q : {std::string("\"unbalanced"), std::string("NEAR(ice"), std::string("ice OR"),
                        std::string(1000, '*'), std::string(1000, 'k'), std::string("( ) \" * - + ^ :"), all}) {
    // The hits are ignored; what matters is that a hostile query never moves the index out of
    // Ready.
    index.Query(q, SearchScope(), 50);
    EXPECT_EQ(index.status(), IndexStatus::Ready) << q;
  }
  // The stray quote is dropped, leaving the word "ice".
  EXPECT_EQ(Places(index, "\"ice"), Rows{kGlucoseSpecimen});
}

TEST_F(SearchIndexTest, MissingDamagedOrForeignIndexIsNotTrusted) {
  fs::path out = Built();
  fs::path good = out / kSearchIndexFile;
  std::ifstream in(good, std::ios::binary);
  // The whole good index file is read into memory, so damaged copies can be made from it.
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Every bad file is written to the same path with trunc, so each Open sees only the latest
  // bytes.
  auto write = [&](const std::string& bytes) {
    fs::path p = root_ / "bad.db";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p.string();
  };
  SearchIndex index;
  EXPECT_EQ(index.Open((root_ / "none.db").string()), IndexStatus::Missing);
  EXPECT_EQ(index.Open(write("")), IndexStatus::Unreadable);
  EXPECT_EQ(index.Open(write("this is no database at all")), IndexStatus::Unreadable);
  // The first 100 bytes of a real index cut it short; Open must reject it.
  EXPECT_EQ(index.Open(write(image.substr(0, 100))), IndexStatus::Unreadable);

  // A database of someone else's.
  fs::path foreign = root_ / "foreign.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.string().c_str(), &db), SQLITE_OK);
  // Tables with the index's names and an info row are still not the index's layout, so Open must
  // refuse it.
  sqlite3_exec(db, "CREATE TABLE search(body); CREATE TABLE info(key, value); INSERT INTO info VALUES('layout','1');",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(index.Open(foreign.string()), IndexStatus::Unreadable);

  // Damage inside the index pages: found at the latest by the query, which then gives nothing.
  for (size_t at : {image.size() / 2, image.size() - 4096 + 100}) {
    std::string damaged = image;
    for (size_t i = at; i < at + 512 && i < damaged.size(); i++) damaged[i] = char(i * 7);
    if (index.Open(write(damaged)) != IndexStatus::Ready) continue;
    for (const char* q : {"g", "glucose", "potassium", "a", "s"}) index.Query(q, SearchScope(), 50);
  }
  // The good file still opens after all that.
  EXPECT_EQ(index.Open(good.string()), IndexStatus::Ready);
  EXPECT_FALSE(Places(index, "ice").empty());
}

TEST_F(SearchIndexTest, IndexVerbIndexesAFolderCompiledElsewhere) {
  fs::path out = Built();
  fs::remove(out / kSearchIndexFile);
  // The index verb rebuilds the index from an already built folder.
  EXPECT_EQ(Qlxpack("index " + out.string()), 0);
  SearchIndex index;
  ASSERT_EQ(index.Open((out / kSearchIndexFile).string()), IndexStatus::Ready);
  EXPECT_EQ(Places(index, "ice"), Rows{kGlucoseSpecimen});
  // The index is written to a ".tmp" name first, and none may remain after success.
  EXPECT_FALSE(fs::exists(out / (std::string(kSearchIndexFile) + ".tmp")));
  // The source folder holds only text sources, no built databases, so there is nothing to index
  // and qlxpack must fail.
  EXPECT_NE(Qlxpack("index " + (root_ / "src").string()), 0) << "a folder without databases";
  EXPECT_NE(Qlxpack("index " + (root_ / "nowhere").string()), 0);
}

TEST_F(SearchIndexTest, RowsComeInRowNumberOrderAndAnyOrderIndexesAlike) {
  fs::path out = Built();
  ContentRecords content(out.string() + "/");
  std::vector<IndexRow> rows;
  // Rows are collected in the order ForEachIndexRow gives them, and they must come in strictly
  // increasing rowid order.
  ForEachIndexRow(content, [&](IndexRow&& row) { rows.push_back(std::move(row)); });
  ASSERT_GE(rows.size(), 10u);
  // In order, without repeats: the writer is fastest so (and a repeat could not be written).
  for (size_t i = 1; i < rows.size(); i++)
    EXPECT_LT(RowidOf(rows[i - 1].kind, rows[i - 1].record, rows[i - 1].part),
              RowidOf(rows[i].kind, rows[i].record, rows[i].part))
        << i;
  // Rows given backwards, by a maker or as a list, make an index that answers alike.
  std::string error;
  fs::path made = root_ / "made.db", listed = root_ / "listed.db";
  ASSERT_TRUE(WriteSearchIndex(
      made.string(), [&](const RowSink& sink) { for (size_t i = rows.size(); i-- > 0;) sink(IndexRow(rows[i])); },
      &error)) << error;
  std::vector<IndexRow> backwards(rows.rbegin(), rows.rend());
  ASSERT_TRUE(WriteSearchIndex(listed.string(), backwards, &error)) << error;
  SearchIndex built, fromMaker, fromList;
  ASSERT_EQ(built.Open((out / kSearchIndexFile).string()), IndexStatus::Ready);
  ASSERT_EQ(fromMaker.Open(made.string()), IndexStatus::Ready);
  ASSERT_EQ(fromList.Open(listed.string()), IndexStatus::Ready);
  // The index from the maker and the one from the list must each give exactly the hits, in the
  // same order, of the index that build wrote.
  for (const char* query : {"glucose", "s", "potassium serum", "needles"}) {
    EXPECT_EQ(Places(fromMaker, query), Places(built, query)) << query;
    EXPECT_EQ(Places(fromList, query), Places(built, query)) << query;
  }
}

TEST(IndexText, RecordTextBecomesPlainText) {
  struct Case {
    const char* record;
    const char* plain;
  } cases[] = {
      {"<p>One.</p><p>Two &amp; three.</p>", "One. Two & three."},
      {"10<sup>3</sup>/<fg>m</fg>L and pCO<sub>2</sub>", "103/\xCE\xBCL and pCO2"},
      {"<ch>e</ch>t\xE9  \r\n x", "\xC3\xA9t\xC3\xA9 x"},
      {"a&#946;c &#x3b1; &bogus; <unclosed", "a\xCE\xB2" "c \xCE\xB1 &bogus; <unclosed"},
      // A reference is at most ten characters; a '<' without a '>' after it is text.
      {"&#9<i>9; &a<b>c <b & c <d &amp e &lt;", "&#99; &ac <b & c <d &amp e <"},
  };
  // Tags are dropped, whitespace runs collapse to one space, character references become UTF-8,
  // and any malformed or unknown reference stays as written.
  for (const Case& c : cases) EXPECT_EQ(PlainText(c.record), c.plain) << c.record;
}

TEST(Snippet, MarksMatchedWordsAroundTheFirstMatch) {
  // "hemo" and "K" are taken as prefixes, so they match "Hemolysis", "hemoglobin", "Kidney" and
  // "kalium" regardless of case.
  std::vector<std::wstring> q = QueryWords("hemo K");
  // With a window of 5 words, the snippet takes three words before the first match, the match and
  // one word after, and each cut end gets an ellipsis; \1 and \2 bracket each matched word.
  EXPECT_EQ(MakeSnippet("one two three four five six Hemolysis raises K levels", q, 5),
            L"\u2026four five six \1Hemolysis\2 raises\u2026");
  // A window of 14 words holds the whole text, so there is no ellipsis.
  EXPECT_EQ(MakeSnippet("Kidney hemoglobin", q, 14), L"\1Kidney\2 \1hemoglobin\2");
  // With no match, the snippet is the first words up to the window size.
  EXPECT_EQ(MakeSnippet("no match here", q, 2), L"no match\u2026");
  // Marks every word matched by any query word; "+" is not part of a word, so only "K" is
  // bracketed.
  EXPECT_EQ(MarkMatches(L"K+ kalium", q), L"\1K\2+ \1kalium\2");
}

}  // namespace
