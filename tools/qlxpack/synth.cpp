// Synthetic content; see synth.h. Every number comes from one seeded generator of our own, so
// the output is the same on every machine.
#include "tools/qlxpack/synth.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tools/jpeg_write.h"
#include "tools/qlxpack/layouts.h"

namespace qlx {

namespace {

// Splitmix64 generator whose whole state is one 64-bit counter, so a seed always yields the same
// sequence of draws; each helper below advances the one instance passed to it, in a fixed order.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed ^ 0x9E3779B97F4A7C15ull) {}
  // Adds the step constant to the state, then scrambles the sum with two xor-shift-multiply rounds
  // and a final xor-shift; only the state carries over between calls.
  uint64_t Next() {  // splitmix64
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Maps a draw into 0..n-1 by remainder; an n of zero or less returns 0 without advancing the
  // generator.
  int Below(int n) { return n <= 0 ? 0 : int(Next() % uint64_t(n)); }
  // Inclusive at both ends: Range(2, 3) is 2 + Below(2), so 2 or 3.
  int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // True when a draw in 0..99 falls below percent, e.g. Chance(30) for the 30 values 0..29.
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint64_t s_;
};

// Exactly 30 syllables, matching the Below(30) in Coined.
const char* const kSyllables[] = {"al", "bu", "cor", "den", "fer", "gly", "hem", "iso", "ket", "lac",
                                  "mag", "neo", "oxi", "pro", "ren", "sal", "tro", "uri", "val", "zin",
                                  "ami", "bil", "cal", "cre", "gas", "lip", "mon", "pho", "sul", "thy"};
const char* const kWords[] = {
    "blood", "serum", "plasma", "urine", "level", "count", "test", "screen", "study", "assay", "ratio",
    "panel", "profile", "culture", "titer", "antibody", "antigen", "enzyme", "hormone", "marker", "scan",
    "sample", "specimen", "value", "result", "patient", "procedure", "fasting", "random", "timed",
    "collection", "analysis", "response", "function", "clearance", "activity", "fraction", "index"};
// The three empty suffixes leave a name unsuffixed 3 times in 13.
const char* const kSuffixes[] = {"", "", "", ", Serum", ", Urine", ", Plasma", ", Blood", " Panel", " Study",
                                 " Scan", ", Random", ", Timed", ", Quantitative"};
// Five Greek-letter markups, matching the Below(5) in UniqueName.
const char* const kSpecial[] = {"<fg>a</fg>", "<fg>b</fg>", "<fg>g</fg>", "<fg>d</fg>", "<fg>m</fg>"};

// Upper-cases only an ASCII lowercase first byte; a string starting with markup or a capital comes
// back unchanged.
std::string Capital(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
  return s;
}

// Joins two or three syllables, e.g. "cor" and "pro" give "corpro"; the count is drawn before the
// syllables.
std::string Coined(Rng& rng) {
  std::string w;
  int parts = rng.Range(2, 3);
  for (int i = 0; i < parts; i++) w += kSyllables[rng.Below(30)];
  return w;
}

std::string Word(Rng& rng) { return kWords[rng.Below(int(std::size(kWords)))]; }

// A coined word and a common one. (Operands of + are evaluated in no fixed order, so every use
// of the generator stands in its own statement, keeping the output the same on every compiler.)
std::string CoinedWord(Rng& rng) {
  std::string first = Capital(Coined(rng));
  return first + " " + Word(rng);
}

// Each word is coined with 30% chance, else a common one; the condition's draw always precedes the
// word's own draws. Capitalized and closed with a period, e.g. "Serum ketval level."
std::string Sentence(Rng& rng, int words) {
  std::string s;
  for (int i = 0; i < words; i++) {
    if (i) s += ' ';
    s += rng.Chance(30) ? Coined(rng) : Word(rng);
  }
  return Capital(s) + ".";
}

// Wraps the sentences, each of 5 to 14 words, in one <p> element, separated by single spaces.
std::string Paragraph(Rng& rng, int sentences) {
  std::string p = "<p>";
  for (int i = 0; i < sentences; i++) {
    if (i) p += ' ';
    p += Sentence(rng, rng.Range(5, 14));
  }
  return p + "</p>";
}

// Draws names until one is new to `used`; the set is shared by every caller in SynthContent, so
// test and index names never coincide. A rejected name has still consumed draws. Without `markup`
// the Greek-letter and CO<sub>2</sub> parts are never added and their chance draws are skipped by
// the short-circuit.
std::string UniqueName(Rng& rng, std::set<std::string>& used, bool markup) {
  for (;;) {
    std::string name = Capital(Coined(rng));
    // Markup never comes first: such a name would sort before "A", where a printed index has none.
    if (markup && rng.Chance(8)) name = name + ", " + kSpecial[rng.Below(5)];
    if (rng.Chance(50)) {
      name += ' ';
      name += Word(rng);
    }
    if (markup && rng.Chance(5)) name += " CO<sub>2</sub>";
    name += kSuffixes[rng.Below(int(std::size(kSuffixes)))];
    if (used.insert(name).second) return name;
  }
}

// Every section first gets a 1-to-4-sentence paragraph, which sections 0 and 2 then replace, so
// the generator advances the same way for each section before the per-section draws.
Test SynthTest(Rng& rng, std::string name) {
  Test t;
  t.name = std::move(name);
  for (int s = 0; s < kSectionCount; s++) {
    std::string text = Paragraph(rng, rng.Range(1, 4));
    switch (s) {
      case 0: {
        std::string a = Capital(Coined(rng));
        text = "<p>" + a + ", " + Coined(rng) + ".</p>";
        break;
      }
      case 2: {  // reference values with units, markup and a table link
        // The initializers of one declaration run in order, so the draws stay in sequence; low
        // tops out at 90 and high starts at 91, so the range always rises, e.g. low 12 and high
        // 150 give "12 to 150 <fg>m</fg>g/dL".
        int low = rng.Range(1, 90), high = rng.Range(91, 400), pco2 = rng.Range(30, 50), table = rng.Range(1, kMaxTables);
        text = "<p>" + std::to_string(low) + " to " + std::to_string(high) + " <fg>m</fg>g/dL; pCO<sub>2</sub> " +
               std::to_string(pco2) + " mm Hg; 10<sup>3</sup>/<fg>m</fg>L. See <a href=\"" + std::to_string(table) +
               "\">table</a>.</p>";
        text += Paragraph(rng, 1);
        break;
      }
      case 5:
        // One test in ten gets a figure link, to IDBM_T1 through IDBM_T9.
        if (rng.Chance(10))
          text += "<p>See <a href=\"IDBM_T" + std::to_string(rng.Range(1, 9)) + "\">figure</a>.</p>";
        break;
      case 9:
        // Section 9 always ends with a table link in 1..kMaxTables, the range SynthContent fills
        // with tables.
        text += "<p>Related values: <a href=\"" + std::to_string(rng.Range(1, kMaxTables)) + "\">table</a>.</p>";
        break;
      default: break;
    }
    t.sections[size_t(s)] = text;
  }
  return t;
}

// Builds one table source: flag tags, a caption numbered n, an optional extra header, a column
// header, 3 to 24 rows of '^'-separated cells and up to two notes, each on its own line.
std::string SynthTable(Rng& rng, int n) {
  int columns = rng.Range(2, 5), rows = rng.Range(3, 24);
  std::string m = "<T>";
  if (rng.Chance(20)) m += "<N>";
  // Kept in a variable because it also decides the repeated header in the row loop.
  bool sub = rng.Chance(15);
  if (sub) m += "<S>";
  if (rng.Chance(25)) m += "<F>";
  m += "\n<L>Table " + std::to_string(n) + ". " + Sentence(rng, rng.Range(2, 9)) + "</L>\n";
  // Only four-column tables may get the extra header line of two cells above the column header.
  if (columns == 4 && rng.Chance(50)) {
    // Drawn in its own statement so the two Word draws happen in a fixed order.
    std::string a = Capital(Word(rng));
    m += "<C S = 2>" + a + "^" + Capital(Word(rng)) + "</C>\n";
  }
  // Captures the generator by reference, so a second call draws new column names instead of
  // repeating the first header.
  auto header = [&] {
    std::string h = "<C>";
    for (int c = 0; c < columns; c++) {
      if (c) h += '^';
      h += Capital(rng.Chance(50) ? Word(rng) : Coined(rng));
    }
    return h + "</C>\n";
  };
  m += header();
  for (int r = 0; r < rows; r++) {
    m += "<R>";
    // Column 0 is a coined row label; every other cell is a number 1..500, one in five followed by
    // a unit.
    for (int c = 0; c < columns; c++) {
      if (c) {
        int value = rng.Range(1, 500);
        m += '^';
        m += std::to_string(value);
        if (rng.Chance(20)) m += " <fg>m</fg>mol/L";
      } else {
        m += Capital(Coined(rng));
      }
    }
    m += "</R>\n";
    // For example rows = 7 repeats the header after the fourth row (r == 3).
    if (sub && r == rows / 2) m += header();
  }
  // Zero to two notes; zero leaves the table without <A> lines.
  int notes = rng.Range(0, 2);
  for (int i = 0; i < notes; i++) m += "<A>" + Sentence(rng, rng.Range(4, 12)) + "</A>\n";
  return m;
}

// Category 0 is named `first` and its items are titled `first`; categories listed in `single` get
// one item, the others 2 to 9. `extra` runs once per item and its text is appended to the body;
// figureLink and annotationLink draw from the same generator, so they advance the shared sequence
// too.
std::vector<AppendixCategory> SynthAppendix(Rng& rng, int categories, std::set<int> single, const char* first,
                                            const std::function<std::string()>& extra) {
  std::vector<AppendixCategory> out;
  for (int k = 0; k < categories; k++) {
    AppendixCategory c;
    // The conditional mixes const char* and std::string, so it yields a std::string; category 0
    // draws nothing for its name.
    c.name = k == 0 ? first : CoinedWord(rng);
    int items = single.count(k) ? 1 : rng.Range(2, 9);
    for (int i = 0; i < items; i++) {
      AppendixItem item;
      item.title = k == 0 ? std::string(first) : CoinedWord(rng);
      item.body = Paragraph(rng, rng.Range(2, 6));
      item.body += extra();
      c.items.push_back(std::move(item));
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

// All content comes from one generator in the order below: tests, index, systems, tables,
// appendices, annotations, panels, bibliography; moving a step changes every value after it.
Content SynthContent(uint64_t seed) {
  Rng rng(seed);
  Content c;
  std::set<std::string> used;
  // Test numbers are 1-based positions in c.tests, as used by the index and system references
  // below.
  for (int i = 0; i < kSynthTests; i++) c.tests.push_back(SynthTest(rng, UniqueName(rng, used, true)));

  // Main Index: single tests, test lists and sub-index headings.
  const int headings = 511, lists = 1200;
  // 4711 - 511 - 1200 leaves 3000 single-test entries.
  const int singles = kSynthIndexEntries - headings - lists;
  auto anyTest = [&] { return uint32_t(rng.Range(1, kSynthTests)); };
  for (int i = 0; i < singles; i++) {
    IndexEntry e;
    // The first kSynthTests singles give test i+1 an entry under its own name without any draw;
    // the rest point at a random test under a new unique name.
    uint32_t t = i < kSynthTests ? uint32_t(i + 1) : anyTest();
    e.name = i < kSynthTests ? c.tests[t - 1].name : UniqueName(rng, used, true);
    e.tests = {t};
    c.mainIndex.push_back(std::move(e));
  }
  for (int i = 0; i < lists; i++) {
    IndexEntry e;
    e.name = UniqueName(rng, used, false);
    int n = rng.Range(2, 7);
    // Each draw is independent, so a list may name the same test more than once.
    for (int k = 0; k < n; k++) e.tests.push_back(anyTest());
    c.mainIndex.push_back(std::move(e));
  }
  for (int i = 0; i < headings; i++) {
    IndexEntry e;
    e.name = UniqueName(rng, used, false);
    // Each heading holds 2 to 8 detail entries, each naming one test 60% of the time and 2 to 4
    // otherwise.
    int n = rng.Range(2, 8);
    for (int k = 0; k < n; k++) {
      DetailEntry d;
      d.name = Capital(Word(rng));
      d.name += ' ';
      d.name += Coined(rng);
      int m = rng.Chance(60) ? 1 : rng.Range(2, 4);
      for (int j = 0; j < m; j++) d.tests.push_back(anyTest());
      e.details.push_back(std::move(d));
    }
    c.mainIndex.push_back(std::move(e));
  }

  // Body systems: every test under one or two of them.
  const char* const systems[] = {"Cardiovascular Lab Tests", "Endocrine Lab Tests", "Gastrointestinal Lab Tests",
                                 "Genitourinary Lab Tests", "Hematopoietic Lab Tests", "Hepatobiliary Lab Tests",
                                 "Immune Lab Tests", "Musculoskeletal Lab Tests", "Nervous System Lab Tests",
                                 "Reproductive Lab Tests", "Respiratory Lab Tests", "Therapeutic Drug Levels"};
  for (const char* s : systems) c.systems.push_back({s, {}});
  for (int t = 1; t <= kSynthTests; t++) {
    // Below(12) picks among the twelve systems; a 30% second draw adds another, skipped when it
    // equals the first, so a test appears at most once per system.
    int a = rng.Below(12);
    c.systems[size_t(a)].rows.push_back({uint32_t(t), c.tests[size_t(t) - 1].name});
    if (rng.Chance(30)) {
      int b = rng.Below(12);
      if (b != a) c.systems[size_t(b)].rows.push_back({uint32_t(t), c.tests[size_t(t) - 1].name});
    }
  }

  // Tables are numbered 1..kMaxTables, matching the links in the test sections.
  for (int n = 1; n <= kMaxTables; n++) c.tables.push_back(SynthTable(rng, n));

  // Three items in ten get a link to one of IDBM_A1..IDBM_A5; the rest add nothing.
  auto figureLink = [&] {
    return rng.Chance(30) ? "<p>See <a href=\"IDBM_A" + std::to_string(rng.Range(1, 5)) + "\">figure</a>.</p>" : std::string();
  };
  // Note links use 1..annotations, and exactly that many annotation sentences are made below, so
  // each link has a target.
  const int annotations = 40;
  auto annotationLink = [&] {
    std::string s;
    if (rng.Chance(50)) s += "<p>Note <a href=\"" + std::to_string(rng.Range(1, annotations)) + "\">" + "*</a>.</p>";
    if (rng.Chance(10)) s += "<p><a href=\"IDBM_F1\">Biohazard</a></p>";
    return s;
  };
  auto none = [] { return std::string(); };
  // Every call names category 0 and lists it in `single`, so it holds one item titled like the
  // category.
  c.appendixA = SynthAppendix(rng, 9, {0, 1, 3, 5, 7, 8}, "Overview", figureLink);
  c.appendixD = SynthAppendix(rng, 6, {0}, "Overview", none);
  c.appendixE = SynthAppendix(rng, 12, {0, 3, 9}, "Overview", none);
  c.appendixF = SynthAppendix(rng, kMaxAppendixFCategories, {0, 4, 5, 6}, "Background and Summary", annotationLink);
  c.appendixC.push_back({"PreTest", Paragraph(rng, 4)});
  // Starts at 1 after the PreTest entry, giving 60 entries in appendix C.
  for (int i = 1; i < 60; i++) {
    std::string title = CoinedWord(rng);
    c.appendixC.push_back({title, Paragraph(rng, rng.Range(2, 6))});
  }
  for (int i = 0; i < annotations; i++) c.annotations.push_back(Sentence(rng, rng.Range(8, 70)));

  // Panels first, then the single tests they include.
  const int panels = 40, singleTests = 160;
  for (int i = 0; i < panels; i++) {
    PanelEntry p;
    p.panel = true;
    p.name = Capital(Coined(rng)) + " Panel";
    // A five-digit code in 80000..89999.
    p.cpt = std::to_string(rng.Range(80000, 89999));
    p.specimen = "Serum, " + std::to_string(rng.Range(1, 5)) + " mL";
    int n = rng.Range(2, 12);
    // Includes hold 40 + 0..159, i.e. 40..199, exactly the zero-based positions in c.panels of the
    // single tests appended after the 40 panels.
    for (int k = 0; k < n; k++) p.includes.push_back(uint32_t(panels + rng.Below(singleTests)));
    c.panels.push_back(std::move(p));
  }
  for (int i = 0; i < singleTests; i++) {
    PanelEntry p;
    p.name = Capital(Coined(rng));
    if (rng.Chance(50)) {
      p.name += ' ';
      p.name += Word(rng);
    }
    p.cpt = std::to_string(rng.Range(80000, 89999));
    c.panels.push_back(std::move(p));
  }

  // Bibliography: sorted references after the title and the edition line.
  std::vector<std::string> refs;
  for (int i = 0; i < 400; i++) {
    std::string author = Capital(Coined(rng));
    char initial = char('A' + rng.Below(26));
    int year = rng.Range(1980, 2024);
    std::string title = Sentence(rng, rng.Range(3, 10));
    refs.push_back(author + ", " + initial + ". (" + std::to_string(year) + "). " + title + " Sample Press.");
  }
  // std::sort orders by bytes, so references sort by their capitalized author first.
  std::sort(refs.begin(), refs.end());
  c.hasBibliography = true;
  c.bibliography = "Bibliography (synthetic content)\r\n2nd synthetic edition";
  // The two header lines and the references are joined with CR LF, with none trailing.
  for (const std::string& r : refs) c.bibliography += "\r\n" + r;
  return c;
}

// Each figure gets its own generator seeded with seed plus its position in FigureFiles(), so
// figures depend neither on each other nor on SynthContent's draws.
bool SynthFigures(const std::filesystem::path& imagesDir, uint64_t seed, std::string* error) {
  std::error_code ec;
  // Errors are ignored here; a directory that cannot be made shows up as the first failed write.
  std::filesystem::create_directories(imagesDir, ec);
  const int w = 220, h = 160;
  int index = 0;
  for (const char* file : FigureFiles()) {
    Rng rng(seed + uint64_t(index++));
    // Three bytes per pixel, row by row: 220 * 160 * 3 = 105600 bytes.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    int r0 = rng.Range(150, 255), g0 = rng.Range(150, 255), b0 = rng.Range(150, 255);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        // Grid lines every 20 pixels are 60 darker per channel; channels start at 150 or more, so
        // they stay at 90 or above.
        bool grid = x % 20 == 0 || y % 20 == 0;
        p[0] = uint8_t(grid ? r0 - 60 : r0);
        p[1] = uint8_t(grid ? g0 - 60 : g0);
        p[2] = uint8_t(grid ? b0 - 60 : b0);
      }
    double a = rng.Range(20, 70);
    double f = rng.Range(1, 6);
    for (int x = 0; x < w; x++) {
      // A damped sine: f half-waves across the width, amplitude a shrinking to about 0.37 of
      // itself at the right edge; with a at most 70 around the middle row 80, y stays within
      // 10..150.
      int y = int(h / 2 + a * std::sin(x * f * 3.14159 / w) * std::exp(-x / double(w)));
      // The curve is three pixels thick; clamp keeps the rows inside the image.
      for (int t = -1; t <= 1; t++) {
        int yy = std::clamp(y + t, 0, h - 1);
        uint8_t* p = &rgb[(size_t(yy) * w + x) * 3];
        p[0] = 180, p[1] = 20, p[2] = 30;
      }
    }
    std::filesystem::path path = imagesDir / file;
    // Stops at the first failure; figures already written stay on disk.
    if (!WriteJpegRgb(path.string().c_str(), w, h, rgb.data(), 85)) {
      *error = path.string() + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace qlx
