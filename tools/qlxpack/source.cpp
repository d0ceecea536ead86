// Reading the content sources; the format is described in docs/content-source.md.
#include "tools/qlxpack/source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "base/text.h"
#include "tools/qlxpack/layouts.h"

namespace fs = std::filesystem;

namespace qlx {

// With a line number, the message becomes "file:line: message". With 0, it becomes "file:
// message", as used for whole-file problems such as a bad test file name.
void Diagnostics::Error(const std::string& file, int line, const std::string& message) {
  errors.push_back(line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message);
}

void Diagnostics::Error(const std::string& file, int line, int column, const std::string& message) {
  // Falls back to the line-only form when either the line or the column is not positive.
  if (line <= 0 || column <= 0) return Error(file, line, message);
  errors.push_back(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
}

namespace {

std::string Hex(uint32_t cp) {
  char buf[16];
  // At least four hex digits, so 0x7F prints as "U+007F"; code points above 0xFFFF print with
  // more.
  snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

// Only spaces and tabs count as blank, and an empty string is blank.
bool IsBlank(const std::string& s) {
  return s.find_first_not_of(" \t") == std::string::npos;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Quoted, escaped and cut to 60 characters with "...", so that long texts stay readable in
// messages.
std::string Quote(const std::string& cp) { return "\"" + Printable(cp, 60) + "\""; }

// Keys come from file names and are later matched case-sensitively, so only these ASCII characters
// are allowed.
bool ValidKey(const std::string& k) {
  if (k.empty()) return false;
  for (char c : k)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

// A line after comments are dropped: a directive ("@word argument") or text.
struct Line {
  int number = 0;
  int column = 1;    // column of text's first character in the source line
  int argColumn = 0; // column of a directive's argument
  bool directive = false;
  std::string word;  // directive name
  std::string arg;   // directive argument, trimmed
  std::string text;  // text line, escapes undone
};

std::vector<Line> Classify(const std::vector<SourceLine>& lines) {
  std::vector<Line> out;
  for (const SourceLine& s : lines) {
    Line l;
    l.number = s.number;
    // Escapes: "@@x" becomes the text "@x" and "##x" becomes "#x". The column is 2 because the
    // first character was dropped. Lines starting with a single '#' were already removed by
    // DecodeSourceText.
    if (s.text.size() >= 2 && (s.text.compare(0, 2, "@@") == 0 || s.text.compare(0, 2, "##") == 0)) {
      l.text = s.text.substr(1);
      l.column = 2;
    } else if (!s.text.empty() && s.text[0] == '@') {
      l.directive = true;
      size_t sp = s.text.find_first_of(" \t");
      // The word is everything between '@' and the first space or tab. "@section Result" gives the
      // word "section", the argument "Result" and argColumn 10.
      l.word = s.text.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
      l.arg = sp == std::string::npos ? std::string() : Trim(s.text.substr(sp));
      size_t argAt = sp == std::string::npos ? std::string::npos : s.text.find_first_not_of(" \t", sp);
      // argColumn is 1-based, and 0 when the directive has no argument.
      l.argColumn = argAt == std::string::npos ? 0 : int(argAt) + 1;
    } else {
      l.text = s.text;
    }
    out.push_back(std::move(l));
  }
  return out;
}

// A piece of text to check for inline tags, and where its first character stands in the source.
struct TextPiece {
  int line;
  int column;
  const std::string* text;
};

// The inline tags that must be closed in the text that opens them.
const char* const kPairedTags[] = {"b", "i", "sub", "sup", "fg", "ch"};

// Reports every paired inline tag that is closed without being open (closed twice) and every one
// left open at the end of the text, each at its line and column.
void CheckInlineTags(const std::string& file, const std::vector<TextPiece>& pieces, Diagnostics& diag) {
  struct Open {
    std::string tag;
    int line, column;
  };
  // One stack spans all pieces, so a tag opened on one line of a block may be closed on a later
  // line of it.
  std::vector<Open> open;
  for (const TextPiece& p : pieces) {
    const std::string& t = *p.text;
    for (size_t at = t.find('<'); at != std::string::npos; at = t.find('<', at + 1)) {
      size_t i = at + 1;
      bool closing = i < t.size() && t[i] == '/';
      if (closing) i++;
      size_t nameStart = i;
      while (i < t.size() && ((t[i] >= 'a' && t[i] <= 'z') || (t[i] >= 'A' && t[i] <= 'Z'))) i++;
      // Only letters followed by '>', a space or a tab form a tag name. "a < b" and "<3" are
      // skipped, as is a '<' at the very end.
      if (i == nameStart || i >= t.size() || (t[i] != '>' && t[i] != ' ' && t[i] != '\t')) continue;
      std::string name = t.substr(nameStart, i - nameStart);
      // Lowercased so that <B> matches </b>.
      for (char& c : name) c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
      if (std::find_if(std::begin(kPairedTags), std::end(kPairedTags), [&](const char* k) { return name == k; }) ==
          std::end(kPairedTags))
        continue;
      // Decoded text holds one byte per character, so the byte offset is also the character offset
      // from the piece's start column.
      int column = p.column + int(at);
      if (!closing) {
        open.push_back({name, p.line, column});
        continue;
      }
      // Closes the latest open tag of the same name, so crossed tags such as <b><i></b></i> are
      // not reported.
      auto it = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.tag == name; });
      if (it == open.rend())
        diag.Error(file, p.line, column, "</" + name + "> closes nothing: <" + name + "> is not open (closed twice?)");
      else
        open.erase(std::next(it).base());
    }
  }
  // Tags still open at the end are reported at the place where they were opened.
  for (const Open& o : open)
    diag.Error(file, o.line, o.column, "<" + o.tag + "> is not closed (write </" + o.tag + "> where it ends)");
}

// The lines of a block as pieces of text.
std::vector<TextPiece> Pieces(const std::vector<const Line*>& lines) {
  std::vector<TextPiece> out;
  for (const Line* l : lines) out.push_back({l->number, l->column, &l->text});
  return out;
}

// Edit distance of two short texts, case ignored (for "did you mean").
size_t Distance(const std::string& a, const std::string& b) {
  auto low = [](char c) { return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
  // Levenshtein distance with one row kept. diag holds the previous row's value at j - 1.
  // "Specimn" against "Specimen" gives 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); j++) row[j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); j++) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (low(a[i - 1]) == low(b[j - 1]) ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

std::string UnknownHeading(const std::string& heading) {
  std::string message = "unknown section heading " + Quote(heading);
  const char* best = nullptr;
  // Starting at 4 means a suggestion is made only at distance 3 or less. On a tie, the earlier
  // heading is kept.
  size_t bestDistance = 4;
  for (const char* h : kSectionHeadings) {
    size_t d = Distance(heading, h);
    if (d < bestDistance) {
      bestDistance = d;
      best = h;
    }
  }
  if (best) message += "; did you mean \"" + std::string(best) + "\"?";
  message += " The headings are:";
  for (int i = 0; i < kSectionCount; i++) message += std::string(i ? ", " : " ") + kSectionHeadings[i];
  return message;
}

// The text lines of one block and where each came from.
struct Block {
  std::vector<const Line*> lines;
  int directiveLine = 0;

  // The block's text: lines joined with `sep`, blank lines at both ends dropped. `numbers`
  // receives the source line of each joined line.
  std::string Join(const char* sep, std::vector<int>* numbers = nullptr) const {
    // Leading and trailing blank lines are dropped; blank lines inside the block are kept.
    size_t a = 0, b = lines.size();
    while (a < b && IsBlank(lines[a]->text)) a++;
    while (b > a && IsBlank(lines[b - 1]->text)) b--;
    std::string out;
    for (size_t i = a; i < b; i++) {
      if (i > a) out += sep;
      out += lines[i]->text;
      // One number per joined line, in order, so numbers[k] is the source line of the text after
      // the k-th separator. CheckLinks relies on this.
      if (numbers) numbers->push_back(lines[i]->number);
    }
    return out;
  }
};

// The length of the text the panels window builds for entry i.
size_t PanelTextLength(const std::vector<PanelEntry>& panels, size_t i) {
  const PanelEntry& e = panels[i];
  // Sums the name, the fixed strings and the code. A single test named "ABC" with cpt "12345"
  // gives 3 + 13 + 5 = 21.
  size_t n = e.name.size() + strlen("\r\nCPT Code = ") + e.cpt.size();
  if (!e.panel) return n;
  n += strlen("\r\nSpecimen is ") + e.specimen.size() + strlen("\r\n\r\nThis panel includes:\r\n");
  for (uint32_t inc : e.includes)
    if (inc < panels.size()) n += panels[inc].name.size() + 2 + panels[inc].cpt.size() + 3;
  return n;
}

// A text whose links are checked once every file has been read.
struct PendingLinks {
  std::string file;
  std::vector<int> lineNumbers;
  std::string text;
  LinkRule rule;
};

class SourceReader {
 public:
  SourceReader(const fs::path& src, Diagnostics& diag) : src_(src), diag_(diag) {}

  // The order matters. Figures come first so that figures_ is full. Tests come before the index
  // and body systems, which resolve keys through testNumbers_. Tables and annotations are all read
  // before CheckLinks counts them.
  Content Read(std::vector<fs::path>* figureFiles) {
    ReadFigures(figureFiles);
    ReadTests();
    ReadIndex();
    ReadSystems();
    ReadTables();
    ReadAppendix("appendix-a.txt", &content_.appendixA, LinkRule::AppendixA, 0);
    ReadAppendix("appendix-d.txt", &content_.appendixD, LinkRule::None, 0);
    ReadAppendix("appendix-e.txt", &content_.appendixE, LinkRule::None, 0);
    ReadAppendix("appendix-f.txt", &content_.appendixF, LinkRule::AppendixF, kMaxAppendixFCategories);
    ReadAppendixC();
    ReadAnnotations();
    ReadPanels();
    ReadBibliography();
    CheckLinks();
    return std::move(content_);
  }

 private:
  std::string Name(const fs::path& p) const { return p.string(); }

  // Reads and decodes a file; false when it does not exist (a note is left) or cannot be read.
  bool Load(const fs::path& p, std::vector<Line>* lines, bool optional = true) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) {
      if (optional) diag_.Note(Name(p) + " is missing; its database will have no records");
      return false;
    }
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      diag_.Error(Name(p), 0, "cannot be read");
      return false;
    }
    *lines = Classify(DecodeSourceText(bytes, Name(p), diag_));
    return true;
  }

  // Tags are checked line by line with their columns. The joined body goes into *text, and a copy
  // with its line numbers waits for CheckLinks, when the number of tables and annotations is
  // known.
  void Pending(const std::string& file, const Block& block, std::string* text, LinkRule rule, const char* sep) {
    CheckInlineTags(file, Pieces(block.lines), diag_);
    PendingLinks p;
    p.file = file;
    *text = block.Join(sep, &p.lineNumbers);
    p.text = *text;
    p.rule = rule;
    pending_.push_back(std::move(p));
  }

  void CheckLength(const std::string& file, int line, const std::string& what, const std::string& text) {
    // Band texts such as category and item names must not exceed kMaxBandText bytes.
    if (text.size() > kMaxBandText)
      diag_.Error(file, line, what + " " + Quote(text) + " is longer than " + std::to_string(kMaxBandText) +
                                  " characters");
  }

  // ---- figures ----
  void ReadFigures(std::vector<fs::path>* figureFiles) {
    std::error_code ec;
    fs::path dir = src_ / "images";
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".jpg") files.push_back(e.path());
    // Sorted so that the copy order and the figure list are the same on every run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) figures_.insert(f.filename().string());
    if (figureFiles) *figureFiles = files;
  }

  // ---- tests ----
  void ReadTests() {
    std::error_code ec;
    fs::path dir = src_ / "tests";
    std::vector<fs::path> files;
    if (fs::is_directory(dir, ec))
      for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    if (files.empty()) diag_.Note(Name(dir) + " holds no tests; QLXest.pdb will have no records");
    // Sorting by file name fixes the record numbers in byte order of the names: "B.txt" gets 1
    // before "a.txt".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    for (const fs::path& f : files) {
      std::string key = f.stem().string();
      // Bad keys are skipped before a number is handed out, so test numbers stay contiguous.
      if (!ValidKey(key)) {
        diag_.Error(Name(f), 0, "file name \"" + key + "\" is not a valid test key (use a-z, 0-9, -, _ and .)");
        continue;
      }
      // The number is assigned before the file is read. A file that cannot be read still adds an
      // empty test, so later numbers do not shift.
      testNumbers_[key] = uint32_t(content_.tests.size() + 1);
      content_.tests.push_back(ReadTest(f));
    }
  }

  Test ReadTest(const fs::path& f) {
    Test t;
    std::vector<Line> lines;
    if (!Load(f, &lines, false)) return t;
    const std::string file = Name(f);
    bool haveName = false;
    std::set<int> seen;
    Block block;
    // -1 means no section is open; lines collected then are dropped by flush.
    int current = -1;
    auto flush = [&] {
      if (current >= 0) Pending(file, block, &t.sections[size_t(current)], LinkRule::Monograph, "\n");
      block = Block();
    };
    for (const Line& l : lines) {
      if (!l.directive) {
        if (current < 0 && !IsBlank(l.text))
          diag_.Error(file, l.number, "text outside a section (start it with @section HEADING)");
        block.lines.push_back(&l);
        continue;
      }
      if (l.word == "name") {
        if (haveName) diag_.Error(file, l.number, "@name given twice");
        if (l.arg.empty()) diag_.Error(file, l.number, "@name needs the test's name");
        // With a repeated @name, the error is reported and the later name wins.
        t.name = l.arg;
        haveName = true;
        CheckInlineTags(file, {{l.number, l.argColumn, &l.arg}}, diag_);
        // @name ends any open section, so text after it is an error until the next @section.
        flush();
        current = -1;
      } else if (l.word == "section") {
        flush();
        current = -1;
        for (int i = 0; i < kSectionCount; i++)
          if (l.arg == kSectionHeadings[i]) current = i;
        if (current < 0) {
          diag_.Error(file, l.number, UnknownHeading(l.arg));
        } else if (!seen.insert(current).second) {
          diag_.Error(file, l.number, "section " + Quote(l.arg) + " given twice");
          current = -1;
        }
        block.directiveLine = l.number;
      } else {
        diag_.Error(file, l.number, "unknown directive @" + l.word + " (a test knows @name and @section)");
      }
    }
    flush();
    if (!haveName) diag_.Error(file, 0, "has no @name");
    return t;
  }

  // The message for a key with no test file; a key that differs from a file name only in case
  // names that file.
  std::string UnknownKey(const std::string& key) const {
    std::string message = "unknown test key \"" + Printable(key) + "\" (";
    auto same = [](const std::string& a, const std::string& b) {
      return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
             });
    };
    // Scans every key and names the first one that differs only in ASCII case.
    for (const auto& [known, number] : testNumbers_)
      if (same(known, key))
        return message + "tests/" + known + ".txt: keys are case-sensitive; did you mean " + known + "?)";
    return message + "no tests/" + Printable(key) + ".txt)";
  }

  // Resolves "key, key, ..." into test numbers.
  std::vector<uint32_t> ResolveTests(const std::string& file, int line, const std::string& list) {
    // Splits at commas and trims each key. Empty keys (as in "a,,b" or a trailing comma) and
    // unknown keys are reported and left out, so the result can be shorter than the list.
    std::vector<uint32_t> out;
    size_t at = 0;
    for (;;) {
      size_t comma = list.find(',', at);
      std::string key = Trim(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (key.empty()) {
        diag_.Error(file, line, "empty test key in " + Quote(list));
      } else {
        auto it = testNumbers_.find(key);
        if (it == testNumbers_.end())
          diag_.Error(file, line, UnknownKey(key));
        else
          out.push_back(it->second);
      }
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    return out;
  }

  // "NAME | KEY, KEY": false when there is no '|'.
  bool SplitEntry(const std::string& text, std::string* name, std::string* keys) {
    // The last '|' is used, so a name may itself contain '|'.
    size_t bar = text.rfind('|');
    if (bar == std::string::npos) return false;
    *name = Trim(text.substr(0, bar));
    *keys = Trim(text.substr(bar + 1));
    return true;
  }

  // ---- index ----
  void ReadIndex() {
    // An unindented "NAME | KEYS" line is an entry. An unindented name without '|' opens a
    // sub-index heading. Indented lines become details of the latest heading.
    std::vector<Line> lines;
    const fs::path p = src_ / "index.txt";
    if (!Load(p, &lines)) return;
    const std::string file = Name(p);
    int headingLine = 0;
    IndexEntry* heading = nullptr;
    // heading points into mainIndex. closeHeading clears it before every push onto that vector, so
    // the pointer never outlives a reallocation.
    auto closeHeading = [&] {
      if (heading && heading->details.empty())
        diag_.Error(file, headingLine, "sub-index heading " + Quote(heading->name) + " has no indented entries");
      heading = nullptr;
    };
    for (const Line& l : lines) {
      if (l.directive) {
        diag_.Error(file, l.number, "unknown directive @" + l.word + " (the index has no directives)");
        continue;
      }
      if (IsBlank(l.text)) continue;
      CheckInlineTags(file, {{l.number, l.column, &l.text}}, diag_);
      // Indentation is judged on the untrimmed text.
      bool indented = l.text[0] == ' ' || l.text[0] == '\t';
      std::string name, keys;
      bool hasTests = SplitEntry(l.text, &name, &keys);
      if (!hasTests) name = Trim(l.text);
      if (name.empty()) {
        diag_.Error(file, l.number, "entry without a name");
        continue;
      }
      if (indented) {
        if (!heading) {
          diag_.Error(file, l.number, "indented entry " + Quote(name) + " without a sub-index heading above it");
          continue;
        }
        if (!hasTests || keys.empty()) {
          diag_.Error(file, l.number, "sub-entry " + Quote(name) + " needs its tests: NAME | KEY[, KEY...]");
          continue;
        }
        heading->details.push_back({name, ResolveTests(file, l.number, keys)});
        continue;
      }
      closeHeading();
      IndexEntry e;
      e.name = name;
      if (hasTests) {
        // For "NAME |" the error is reported and the entry is still added, with no tests.
        if (keys.empty()) diag_.Error(file, l.number, "entry " + Quote(name) + " has '|' but no test keys");
        else e.tests = ResolveTests(file, l.number, keys);
        content_.mainIndex.push_back(std::move(e));
      } else {
        content_.mainIndex.push_back(std::move(e));
        heading = &content_.mainIndex.back();
        headingLine = l.number;
      }
    }
    closeHeading();
  }

  // ---- body systems ----
  void ReadSystems() {
    std::vector<Line> lines;
    const fs::path p = src_ / "systems.txt";
    if (!Load(p, &lines)) return;
    const std::string file = Name(p);
    int catLine = 0;
    // Checks only the latest category. It runs at each new @system and once at the end.
    auto closeCategory = [&] {
      if (!content_.systems.empty() && content_.systems.back().rows.empty())
        diag_.Error(file, catLine, "body system " + Quote(content_.systems.back().name) + " has no tests");
    };
    for (const Line& l : lines) {
      if (l.directive) {
        if (l.word != "system") {
          diag_.Error(file, l.number, "unknown directive @" + l.word + " (body systems know @system)");
          continue;
        }
        closeCategory();
        if (l.arg.empty()) diag_.Error(file, l.number, "@system needs a name");
        CheckLength(file, l.number, "body system name", l.arg);
        // The category is added even when its name is empty or too long, so the rows after it
        // still have a place to go.
        content_.systems.push_back({l.arg, {}});
        catLine = l.number;
        continue;
      }
      if (IsBlank(l.text)) continue;
      if (content_.systems.empty()) {
        diag_.Error(file, l.number, "test listed before the first @system");
        continue;
      }
      std::string key, name;
      size_t bar = l.text.find('|');
      // The key is the text before the first '|'. Without a name, the test's @name is used; tests
      // are numbered from 1, hence the - 1.
      key = Trim(l.text.substr(0, bar));
      if (bar != std::string::npos) name = Trim(l.text.substr(bar + 1));
      auto it = testNumbers_.find(key);
      if (it == testNumbers_.end()) {
        diag_.Error(file, l.number, UnknownKey(key));
        continue;
      }
      CheckInlineTags(file, {{l.number, l.column, &l.text}}, diag_);
      if (name.empty()) name = content_.tests[it->second - 1].name;
      content_.systems.back().rows.push_back({it->second, name});
    }
    closeCategory();
  }

  // ---- tables ----
  void ReadTables() {
    std::error_code ec;
    fs::path dir = src_ / "tables";
    if (!fs::is_directory(dir, ec)) {
      diag_.Note(Name(dir) + " is missing; QLXTblMst.pdb will have no records");
      return;
    }
    // The map orders tables by number, whatever the directory order. "01.txt" and "1.txt" both
    // give 1, and the later one is reported.
    std::map<long, fs::path> byNumber;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
      long n = PlainNumber(e.path().stem().string());
      if (n < 1 || n > kMaxTables) {
        diag_.Error(Name(e.path()), 0, "a table file is named by its number, 1 to " + std::to_string(kMaxTables));
        continue;
      }
      if (!byNumber.emplace(n, e.path()).second)
        diag_.Error(Name(e.path()), 0, "table " + std::to_string(n) + " is also given by " + Name(byNumber[n]));
    }
    // A gap is reported once, at the table after it, and expect then resyncs. Files 1, 2 and 5
    // give one error, naming table 3.
    long expect = 1;
    for (const auto& [n, path] : byNumber) {
      if (n != expect) {
        diag_.Error(Name(path), 0, "table " + std::to_string(expect) + " is missing (tables are numbered 1, 2, 3, ... without gaps)");
        expect = n;
      }
      expect++;
      std::vector<Line> lines;
      std::string markup;
      // A table that cannot be read still adds an empty markup, so the tables after it keep their
      // positions.
      if (Load(path, &lines, false)) {
        Block block;
        for (const Line& l : lines) {
          if (l.directive) diag_.Error(Name(path), l.number, "unknown directive @" + l.word + " (tables have none; write @@ for a line starting with @)");
          else block.lines.push_back(&l);
        }
        markup = block.Join("\n");
        if (markup.empty()) diag_.Error(Name(path), 0, "table is empty");
      }
      content_.tables.push_back(std::move(markup));
    }
  }

  // ---- appendices ----
  void ReadAppendix(const char* name, std::vector<AppendixCategory>* out, LinkRule rule, int maxCategories) {
    std::vector<Line> lines;
    const fs::path p = src_ / name;
    if (!Load(p, &lines)) return;
    const std::string file = Name(p);
    Block block;
    AppendixItem* item = nullptr;
    // flush clears item before any new category or item is pushed, so item never points into a
    // reallocated vector.
    auto flush = [&] {
      if (item) Pending(file, block, &item->body, rule, "\n");
      block = Block();
      item = nullptr;
    };
    for (const Line& l : lines) {
      if (!l.directive) {
        if (!item && !IsBlank(l.text)) diag_.Error(file, l.number, "text outside an item (start it with @item TITLE)");
        block.lines.push_back(&l);
        continue;
      }
      if (l.word == "category") {
        flush();
        if (l.arg.empty()) diag_.Error(file, l.number, "@category needs a name");
        CheckLength(file, l.number, "category name", l.arg);
        out->push_back({l.arg, {}});
        // Reported once, at the first category over the limit.
        if (maxCategories > 0 && int(out->size()) == maxCategories + 1)
          diag_.Error(file, l.number, "this appendix holds at most " + std::to_string(maxCategories) + " categories");
      } else if (l.word == "item") {
        flush();
        if (out->empty()) {
          diag_.Error(file, l.number, "@item before the first @category");
          continue;
        }
        if (l.arg.empty()) diag_.Error(file, l.number, "@item needs a title");
        CheckLength(file, l.number, "item title", l.arg);
        out->back().items.push_back({l.arg, {}});
        item = &out->back().items.back();
      } else {
        diag_.Error(file, l.number, "unknown directive @" + l.word + " (appendices know @category and @item)");
      }
    }
    flush();
  }

  void ReadAppendixC() {
    std::vector<Line> lines;
    const fs::path p = src_ / "appendix-c.txt";
    if (!Load(p, &lines)) return;
    const std::string file = Name(p);
    Block block;
    SingleEntry* entry = nullptr;
    auto flush = [&] {
      // The body goes through Pending with LinkRule::None, so any link in it is reported.
      if (entry) Pending(file, block, &entry->body, LinkRule::None, "\n");
      block = Block();
    };
    for (const Line& l : lines) {
      if (!l.directive) {
        if (!entry && !IsBlank(l.text)) diag_.Error(file, l.number, "text outside an entry (start it with @entry TITLE)");
        block.lines.push_back(&l);
        continue;
      }
      if (l.word != "entry") {
        diag_.Error(file, l.number, "unknown directive @" + l.word + " (appendix C knows @entry)");
        continue;
      }
      flush();
      if (l.arg.empty()) diag_.Error(file, l.number, "@entry needs a title");
      CheckLength(file, l.number, "entry title", l.arg);
      content_.appendixC.push_back({l.arg, {}});
      entry = &content_.appendixC.back();
    }
    flush();
  }

  void ReadAnnotations() {
    std::vector<Line> lines;
    const fs::path p = src_ / "annotations.txt";
    if (!Load(p, &lines)) return;
    const std::string file = Name(p);
    Block block;
    bool open = false;
    auto flush = [&] {
      if (open) {
        // Notes are joined with "\r\n" and are not passed to Pending, so their tags and links are
        // not checked here.
        content_.annotations.push_back(block.Join("\r\n"));
        if (content_.annotations.back().empty())
          diag_.Error(file, block.directiveLine, "annotation " + std::to_string(content_.annotations.size()) + " is empty");
      }
      block = Block();
    };
    for (const Line& l : lines) {
      if (!l.directive) {
        if (!open && !IsBlank(l.text)) diag_.Error(file, l.number, "text outside a note (start it with @note N)");
        block.lines.push_back(&l);
        continue;
      }
      if (l.word != "note") {
        diag_.Error(file, l.number, "unknown directive @" + l.word + " (annotations know @note)");
        continue;
      }
      flush();
      long n = PlainNumber(l.arg);
      long expect = long(content_.annotations.size()) + 1;
      // A wrong number is reported, but the note is still read and appended. Annotation k is
      // always the k-th @note in the file.
      if (n != expect) diag_.Error(file, l.number, "expected @note " + std::to_string(expect) + " (notes are numbered from 1 in order)");
      block.directiveLine = l.number;
      open = true;
    }
    flush();
  }

  // ---- panels ----
  void ReadPanels() {
    std::vector<Line> lines;
    const fs::path p = src_ / "panels.txt";
    if (!Load(p, &lines)) return;
    const std::string file = Name(p);
    // Keys map to 0-based positions in content_.panels, the form that PanelEntry::includes holds.
    std::map<std::string, uint32_t> keys;
    struct Pend {
      size_t entry;
      int line;
      std::string list;
    };
    std::vector<Pend> includes;
    std::vector<int> entryLines;
    std::vector<std::set<std::string>> given;
    for (const Line& l : lines) {
      if (l.directive) {
        if (l.word != "panel" && l.word != "test") {
          diag_.Error(file, l.number, "unknown directive @" + l.word + " (panels know @panel and @test)");
          continue;
        }
        std::string key, name;
        // A malformed directive still appends an entry under the empty key. panels, entryLines and
        // given therefore stay aligned by index.
        if (!SplitEntry(l.arg, &key, &name) || !ValidKey(key) || name.empty()) {
          diag_.Error(file, l.number, "write @" + l.word + " KEY | NAME");
          key = "";
        } else if (!keys.emplace(key, uint32_t(content_.panels.size())).second) {
          diag_.Error(file, l.number, "key \"" + key + "\" is used twice");
        }
        PanelEntry e;
        e.panel = l.word == "panel";
        e.name = name;
        content_.panels.push_back(std::move(e));
        entryLines.push_back(l.number);
        given.emplace_back();
        continue;
      }
      if (IsBlank(l.text)) continue;
      if (content_.panels.empty()) {
        diag_.Error(file, l.number, "text before the first @panel or @test");
        continue;
      }
      PanelEntry& e = content_.panels.back();
      // Split at the first colon, so values may contain colons.
      size_t colon = l.text.find(':');
      std::string field = colon == std::string::npos ? std::string() : Trim(l.text.substr(0, colon));
      std::string value = colon == std::string::npos ? std::string() : Trim(l.text.substr(colon + 1));
      if (field != "cpt" && field != "specimen" && field != "includes") {
        diag_.Error(file, l.number, "expected cpt:, specimen: or includes:");
        continue;
      }
      if (!given.back().insert(field).second) diag_.Error(file, l.number, field + ": given twice");
      if (field == "cpt") e.cpt = value;
      else if (field == "specimen") e.specimen = value;
      else if (!e.panel) diag_.Error(file, l.number, "a single @test includes nothing");
      else includes.push_back({content_.panels.size() - 1, l.number, value});
    }
    for (size_t i = 0; i < content_.panels.size(); i++) {
      const PanelEntry& e = content_.panels[i];
      if (!given[i].count("cpt")) diag_.Error(file, entryLines[i], Quote(e.name) + " needs a cpt: line");
      if (e.panel && !given[i].count("specimen")) diag_.Error(file, entryLines[i], "panel " + Quote(e.name) + " needs a specimen: line");
      if (e.panel && !given[i].count("includes")) diag_.Error(file, entryLines[i], "panel " + Quote(e.name) + " needs an includes: line");
    }
    for (const Pend& inc : includes) {
      PanelEntry& e = content_.panels[inc.entry];
      size_t at = 0;
      for (;;) {
        size_t comma = inc.list.find(',', at);
        std::string key = Trim(inc.list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        auto it = keys.find(key);
        if (it == keys.end()) diag_.Error(file, inc.line, "unknown panel entry key \"" + Printable(key) + "\"");
        else if (it->second == inc.entry) diag_.Error(file, inc.line, "a panel cannot include itself");
        else e.includes.push_back(it->second);
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      // The limit is kMaxPanelNumbers - 1 included entries per panel.
      if (e.includes.size() > size_t(kMaxPanelNumbers - 1))
        diag_.Error(file, inc.line, "a panel includes at most " + std::to_string(kMaxPanelNumbers - 1) + " entries");
    }
    if (content_.panels.size() > 998) diag_.Error(file, 0, "at most 998 entries");
    for (size_t i = 0; i < content_.panels.size(); i++) {
      // Each entry's built text, per PanelTextLength, must fit in kMaxPanelText characters.
      size_t length = PanelTextLength(content_.panels, i);
      if (length > size_t(kMaxPanelText))
        diag_.Error(file, entryLines[i], "the text of " + Quote(content_.panels[i].name) + " is " + std::to_string(length) +
                                             " characters; at most " + std::to_string(kMaxPanelText) + " fit");
    }
  }

  void ReadBibliography() {
    std::vector<Line> lines;
    const fs::path p = src_ / "bibliography.txt";
    if (!Load(p, &lines)) return;
    Block block;
    for (const Line& l : lines) {
      if (l.directive) diag_.Error(Name(p), l.number, "unknown directive @" + l.word + " (the bibliography has none)");
      else block.lines.push_back(&l);
    }
    // Set whenever the file was read, even when it is empty, so an empty bibliography differs from
    // a missing one.
    content_.hasBibliography = true;
    content_.bibliography = block.Join("\r\n");
  }

  // ---- links ----
  void CheckLinks() {
    const long tables = long(content_.tables.size());
    const long notes = long(content_.annotations.size());
    for (const PendingLinks& p : pending_) {
      for (const LinkTarget& link : FindLinkTargets(p.text)) {
        // The line comes from the number of '\n' before the link's offset; a link after two
        // newlines is on the third joined line. An index out of range gives 0, and so a file-level
        // message.
        size_t lineIndex = size_t(std::count(p.text.begin(), p.text.begin() + long(link.offset), '\n'));
        int line = lineIndex < p.lineNumbers.size() ? p.lineNumbers[lineIndex] : 0;
        std::string problem = LinkProblem(p.rule, link.target, tables, notes,
                                          [&](const char* f) { return figures_.count(f) > 0; });
        if (!problem.empty()) diag_.Error(p.file, line, problem);
      }
    }
  }

  fs::path src_;
  Diagnostics& diag_;
  Content content_;
  std::map<std::string, uint32_t> testNumbers_;
  std::set<std::string> figures_;
  std::vector<PendingLinks> pending_;
};

}  // namespace

namespace {

// Decodes the UTF-8 character at s[i] into *cp; returns its length in bytes, or 0 when the bytes
// there are not UTF-8 (a stray continuation byte, a cut sequence, an overlong form, a surrogate).
size_t DecodeUtf8At(const std::string& s, size_t i, uint32_t* cp) {
  unsigned char c = (unsigned char)s[i];
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  size_t n;
  uint32_t v, least;
  // The lead byte gives the length and the payload bits. least is the smallest value that length
  // may encode, which rejects overlong forms such as C0 80.
  if ((c & 0xE0) == 0xC0) n = 2, v = c & 0x1F, least = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, v = c & 0x0F, least = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, v = c & 0x07, least = 0x10000;
  else return 0;
  // A sequence cut off by the end of the line fails here, before any continuation byte is read.
  if (s.size() - i < n) return 0;
  for (size_t k = 1; k < n; k++) {
    unsigned char d = (unsigned char)s[i + k];
    if ((d & 0xC0) != 0x80) return 0;
    v = (v << 6) | (d & 0x3F);
  }
  // Values above 0x10FFFF and UTF-16 surrogates are rejected like malformed bytes.
  if (v < least || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

// How a character outside the device code page is written instead, or "".
std::string CodePageHint(uint32_t cp) {
  // Used only to make the error message name a replacement; the character itself is still
  // rejected.
  switch (cp) {
    case 0x03B1: return "<fg>a</fg>";
    case 0x03B2: return "<fg>b</fg>";
    case 0x03B3: return "<fg>g</fg>";
    case 0x03B4: return "<fg>d</fg>";
    case 0x03BC: return "<fg>m</fg>";
    case 0x2070: return "<sup>0</sup>";
    case 0x207A: return "<sup>+</sup>";
    case 0x207B: return "<sup>-</sup>";
    case 0x208A: return "<sub>+</sub>";
    case 0x208B: return "<sub>-</sub>";
    case 0x2212: return "-";
    case 0x2264: return "&lt;= (or \"less than or equal to\")";
    case 0x2265: return "&gt;= (or \"greater than or equal to\")";
    case 0x2192: return "-&gt;";
  }
  // Computed from the code point: 0x2075 gives "<sup>5</sup>" and 0x2083 gives "<sub>3</sub>".
  if (cp >= 0x2074 && cp <= 0x2079) return "<sup>" + std::string(1, char('0' + cp - 0x2070)) + "</sup>";
  if (cp >= 0x2080 && cp <= 0x2089) return "<sub>" + std::string(1, char('0' + cp - 0x2080)) + "</sub>";
  return "";
}

}  // namespace

std::vector<SourceLine> DecodeSourceText(const std::string& bytes, const std::string& file, Diagnostics& diag) {
  std::vector<SourceLine> out;
  // Skips a leading UTF-8 byte order mark.
  size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int number = 0;
  // A last line without '\n' is kept, and a final '\n' makes no empty line. number counts every
  // physical line, comments included, so messages match editor line numbers.
  while (at <= bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) {
      if (at == bytes.size()) break;  // no line after the last line end
      end = bytes.size();
    }
    number++;
    std::string raw = bytes.substr(at, end - at);
    at = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Lines starting with one '#' are comments. "##" is kept for Classify to unescape.
    if (!raw.empty() && raw[0] == '#' && !(raw.size() >= 2 && raw[1] == '#')) continue;
    std::string cp;
    bool bad = false;
    int column = 1;
    // column counts characters, not bytes, so a multi-byte character moves it by one.
    for (size_t i = 0; i < raw.size(); column++) {
      uint32_t c = 0;
      size_t n = DecodeUtf8At(raw, i, &c);
      if (n == 0) {
        char byte[8];
        snprintf(byte, sizeof byte, "0x%02X", (unsigned char)raw[i]);
        diag.Error(file, number, column, std::string("invalid UTF-8 (byte ") + byte + "); save the file as UTF-8");
        bad = true;
        break;  // the columns after it mean nothing
      }
      i += n;
      // Code points above 0xFFFF are not tried against the code page and count as having no place
      // in it.
      int b = c <= 0xFFFF ? WideToCodePage(wchar_t(c)) : -1;
      std::string problem;
      // The tab is the only control character allowed.
      if ((c < 0x20 && c != '\t') || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        problem = "control character " + Hex(c) + " is not allowed";
      } else if (b < 0) {
        problem = "character " + Hex(c) + " (" + raw.substr(i - n, n) + ") has no place in the device code page";
        std::string hint = CodePageHint(c);
        problem += hint.empty() ? "; write it in words or with the inline markup (docs/content-source.md)"
                                : "; write " + hint;
      }
      if (!problem.empty()) {
        diag.Error(file, number, column, problem);
        bad = true;
        // Continuing reports every bad character on the line, not just the first.
        continue;
      }
      cp.push_back(char(b));
    }
    // A line with any problem is left out entirely. Its error is already recorded, so the build
    // stops anyway.
    if (!bad) out.push_back({number, std::move(cp)});
  }
  return out;
}

Content ReadSources(const fs::path& src, Diagnostics& diag, std::vector<fs::path>* figureFiles) {
  std::error_code ec;
  // A missing source folder yields empty content and a single error.
  if (!fs::is_directory(src, ec)) {
    diag.Error(src.string(), 0, "is not a folder");
    return Content();
  }
  return SourceReader(src, diag).Read(figureFiles);
}

}  // namespace qlx
