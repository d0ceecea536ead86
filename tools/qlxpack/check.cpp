// Content folder verification; see check.h.
#include "tools/qlxpack/check.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "content/pdb.h"
#include "tools/qlxpack/layouts.h"
#include "tools/qlxpack/model.h"

namespace fs = std::filesystem;

namespace qlx {

namespace {

// One database as the checks see it. A layout file that Load never reached reads as not present,
// not broken and with no records.
struct LoadedDb {
  bool present = false;
  // Missing, unreadable, or with records that cannot be read: said once, and references into it
  // are not checked (each would only repeat that).
  bool broken = false;
  // Fields of each record (index n - 1); empty for a record that could not be read or split.
  std::vector<std::vector<Field>> records;
  size_t Count() const { return records.size(); }
  // Record numbers are 1-based. This is false for 0, for numbers past the end, and for records
  // emptied because they could not be read or split.
  bool Ok(size_t n) const { return n >= 1 && n <= records.size() && !records[n - 1].empty(); }
  // Does no bounds check; each caller tests Ok(n) first.
  const std::vector<Field>& operator[](size_t n) const { return records[n - 1]; }
};

// One Checker serves one Run. The errors and warnings gather in report_, and every check reads the
// databases that Load put in dbs_.
class Checker {
 public:
  explicit Checker(const fs::path& dir) : dir_(dir) {}

  // Every database is loaded before any check runs, because the checks look across databases.
  // CheckFigures comes last because linkedFigures_ is filled by the link checks before it.
  CheckReport Run() {
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) {
      report_.errors.push_back("no such folder");
      return report_;
    }
    bool any = false;
    for (const DatabaseLayout& l : DatabaseLayouts()) any |= fs::exists(dir_ / l.file, ec);
    // If no layout file exists at all, this single error replaces one "missing" error per
    // database.
    if (!any) {
      report_.errors.push_back("holds no content databases (make them with: qlxpack build SRC DIR)");
      return report_;
    }
    for (const DatabaseLayout& l : DatabaseLayouts()) Load(l);
    CheckTests();
    CheckIndex("QLXIdxMst.pdb", true);
    CheckIndex("QLXTstName.pdb", false);
    CheckDetails();
    CheckSystems();
    CheckTables();
    // The braces hold the zero-based category rows that are shown directly. The last argument caps
    // the category count, and 0 means no cap.
    CheckAppendix("QLXACtMst.pdb", "QLXAScDtl.pdb", {0, 1, 3, 5, 7, 8}, LinkRule::AppendixA, 0);
    CheckAppendix("QLXDCtMst.pdb", "QLXDScDtl.pdb", {0}, LinkRule::None, 0);
    CheckAppendix("QLXECtMst.pdb", "QLXEScDtl.pdb", {0}, LinkRule::None, 0);
    CheckAppendix("QLXFCtMst.pdb", "QLXFScDtl.pdb", {0, 4, 5, 6}, LinkRule::AppendixF, kMaxAppendixFCategories);
    CheckAppendixC();
    CheckPanels();
    CheckBibliography();
    CheckFigures();
    return report_;
  }

 private:
  // A record number of 0 marks a message about the whole file, as in "X.pdb: missing" against
  // "X.pdb record 4: ...".
  void Error(const std::string& file, size_t n, const std::string& message) {
    report_.errors.push_back(n ? file + " record " + std::to_string(n) + ": " + message : file + ": " + message);
  }
  void Warn(const std::string& file, size_t n, const std::string& message) {
    report_.warnings.push_back(n ? file + " record " + std::to_string(n) + ": " + message : file + ": " + message);
  }

  // broken starts out true, so every early return (missing, unreadable or shorter than a header)
  // leaves the database broken. Only a full pass through the records decides otherwise.
  void Load(const DatabaseLayout& layout) {
    LoadedDb& db = dbs_[layout.file];
    db.broken = true;
    std::error_code ec;
    if (!fs::exists(dir_ / layout.file, ec)) {
      Error(layout.file, 0, "missing");
      return;
    }
    std::ifstream in(dir_ / layout.file, std::ios::binary);
    // The regular-file test also rejects a folder or other non-file that carries the database's
    // name.
    if (!fs::is_regular_file(dir_ / layout.file, ec) || !in) {
      Error(layout.file, 0, "cannot be read");
      return;
    }
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // From here on the bytes count as present, even when the header turns out too short.
    db.present = true;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(image.data());
    if (image.size() < kPdbHeaderSize) {
      Error(layout.file, 0, "shorter than a database header");
      return;
    }
    unsigned count = PdbRecordCountOf(bytes, image.size());
    // Sized from the header's count, so every record keeps its slot. Slots that cannot be read
    // stay empty, and Ok(n) is false for them.
    db.records.resize(count);
    std::vector<unsigned> unreadable;
    for (unsigned n = 1; n <= count; n++) {
      size_t start = 0, length = 0;
      if (!PdbRecordBounds(bytes, image.size(), n, &start, &length)) {
        unreadable.push_back(n);
        continue;
      }
      std::string record = image.substr(start, length);
      unsigned char* r = reinterpret_cast<unsigned char*>(record.data());
      // Decodes a copy of the record in place, so `image` stays as read.
      PdbDecodeRecord(r, unsigned(length));
      std::string why;
      if (!SplitRecord(layout, r, length, &db.records[n - 1], &why)) {
        Error(layout.file, n, why);
        // A record that cannot be split is reported on its own and emptied. It does not mark the
        // database broken, so the other databases' references to it are still checked.
        db.records[n - 1].clear();
      }
    }
    // Only records whose bounds cannot be read make the database broken.
    db.broken = !unreadable.empty();
    if (!unreadable.empty()) {
      std::string which;
      // Names at most the first five: with 7 unreadable records it gives "1, 2, 3, 4, 5, ...".
      for (size_t i = 0; i < unreadable.size() && i < 5; i++) which += (i ? ", " : "") + std::to_string(unreadable[i]);
      if (unreadable.size() > 5) which += ", ...";
      Error(layout.file, 0, std::to_string(unreadable.size()) + " of " + std::to_string(count) +
                                " records cannot be read (empty, or offsets outside the file or out of order): " + which);
    }
  }

  // A std::map keeps its entries in place when new ones are inserted, so references taken from
  // earlier Db calls stay valid.
  const LoadedDb& Db(const char* file) { return dbs_[file]; }

  bool FigureExists(const char* file) {
    std::error_code ec;
    return fs::is_regular_file(dir_ / "images" / file, ec);
  }

  void CheckLinks(const char* file, size_t n, const std::string& text, LinkRule rule) {
    // Links into a broken database would each repeat its one error: they count as present.
    long tables = Db("QLXTblMst.pdb").broken ? kMaxTables : long(Db("QLXTblMst.pdb").Count());
    long notes = Db("QLXAnt.pdb").broken ? 0x7FFFFFFF : long(Db("QLXAnt.pdb").Count());
    for (const LinkTarget& link : FindLinkTargets(text)) {
      // Records each figure that some text links to, so that CheckFigures warns about a missing
      // figure only when no link names it.
      std::string problem = LinkProblem(rule, link.target, tables, notes, [&](const char* f) {
        linkedFigures_.insert(f);
        return FigureExists(f);
      });
      if (!problem.empty()) Error(file, n, problem);
    }
  }

  // Numbers of QLXest.pdb separated by ",", as the lookup reads them.
  void CheckTestList(const char* file, size_t n, const std::string& list) {
    // When the test database is broken, every test list goes unchecked, because each error would
    // only repeat the database's own.
    if (Db("QLXest.pdb").broken) return;
    size_t tests = Db("QLXest.pdb").Count();
    size_t at = 0;
    for (;;) {
      size_t comma = list.find(',', at);
      // The last piece runs to the end of the string. With 5 tests, "4,9" passes "4" and reports
      // "9", and "3,,5" also checks the empty piece between the commas.
      std::string piece = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      long v = PlainNumber(piece);
      if (v < 1 || size_t(v) > tests)
        Error(file, n, "test list \"" + Printable(list, 80) + "\" names test \"" + Printable(piece) +
                           "\", which does not exist (QLXest.pdb has " + std::to_string(tests) + " records)");
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }

  void CheckTests() {
    const char* file = "QLXest.pdb";
    const LoadedDb& db = Db(file);
    for (size_t n = 1; n <= db.Count(); n++) {
      if (!db.Ok(n)) continue;
      const auto& f = db[n];
      // Test records are laid out as number, name, then the sections from field 2 on.
      if (f[0].number != n) Error(file, n, "test number " + std::to_string(f[0].number) + " differs from its record number");
      if (f[2].text.empty() && f[3].text.empty() && f[5].text.empty())
        Warn(file, n, "none of Synonym/Acronym, Specimen and Area of Application is present, so the test opens on an empty page");
      for (int s = 0; s < kSectionCount; s++) CheckLinks(file, n, f[size_t(s) + 2].text, LinkRule::Monograph);
    }
  }

  // Index records are laid out as number, a field that goes unchecked, sub-index first and last,
  // name, and test list.
  void CheckIndex(const char* file, bool mainIndex) {
    const LoadedDb& db = Db(file);
    size_t details = Db("QLXIdxDtl.pdb").Count();
    // Points at the name of the last readable record, so records that fail Ok are passed over when
    // the order is compared. Equal names are allowed.
    const std::string* previous = nullptr;
    for (size_t n = 1; n <= db.Count(); n++) {
      if (!db.Ok(n)) continue;
      const auto& f = db[n];
      if (f[0].number != n) Error(file, n, "entry number " + std::to_string(f[0].number) + " differs from its record number");
      if (previous && CompareIndexNames(*previous, f[4].text) > 0)
        Error(file, n, "out of order: \"" + Printable(f[4].text, 60) + "\" sorts before \"" + Printable(*previous, 60) +
                           "\" of the record above (case-insensitive order)");
      previous = &f[4].text;
      if (!f[4].text.empty() && f[4].text[0] == '<')
        Warn(file, n, "\"" + Printable(f[4].text, 60) + "\" starts with markup, so it sorts before \"A\"; name it as a "
                      "printed index would (\"Beta-hCG\", \"hCG, beta\")");
      // An entry with a test list is checked by that list alone. Only a Main Index entry without
      // one may point to a sub-index range instead.
      if (!f[5].text.empty()) {
        CheckTestList(file, n, f[5].text);
      } else if (!mainIndex) {
        Error(file, n, "a Test Name entry needs its test number");
      } else if (!Db("QLXIdxDtl.pdb").broken &&
                 (f[2].number < 1 || f[3].number < f[2].number || f[3].number > details)) {
        Error(file, n, "sub-index range " + std::to_string(f[2].number) + " to " + std::to_string(f[3].number) +
                           " is not within QLXIdxDtl.pdb (1 to " + std::to_string(details) + ")");
      }
    }
  }

  void CheckDetails() {
    const char* file = "QLXIdxDtl.pdb";
    const LoadedDb& db = Db(file);
    for (size_t n = 1; n <= db.Count(); n++) {
      if (!db.Ok(n)) continue;
      const auto& f = db[n];
      if (f[0].number != n) Error(file, n, "entry number " + std::to_string(f[0].number) + " differs from its record number");
      // A sub-index record holds its test list in field 3.
      CheckTestList(file, n, f[3].text);
    }
  }

  void CheckSystems() {
    const LoadedDb& cats = Db("QLXSCtMst.pdb");
    const LoadedDb& rows = Db("QLXSScDtl.pdb");
    size_t tests = Db("QLXest.pdb").Count();
    for (size_t n = 1; n <= cats.Count(); n++) {
      if (!cats.Ok(n)) continue;
      // Category fields 1 and 2 give the first and last row in QLXSScDtl.pdb, and an empty range
      // (last < first) is reported.
      uint32_t first = cats[n][1].number, last = cats[n][2].number;
      if (!rows.broken && (first < 1 || last < first || last > rows.Count()))
        Error("QLXSCtMst.pdb", n, "test rows " + std::to_string(first) + " to " + std::to_string(last) +
                                      " are not within QLXSScDtl.pdb (1 to " + std::to_string(rows.Count()) + ")");
    }
    // Field 2 of each row is a 1-based test number.
    for (size_t n = 1; n <= rows.Count(); n++)
      if (rows.Ok(n) && !Db("QLXest.pdb").broken && (rows[n][2].number < 1 || rows[n][2].number > tests))
        Error("QLXSScDtl.pdb", n, "test " + std::to_string(rows[n][2].number) + " does not exist (QLXest.pdb has " +
                                      std::to_string(tests) + " records)");
  }

  void CheckTables() {
    const LoadedDb& db = Db("QLXTblMst.pdb");
    // Only a warning: CheckLinks treats table links above kMaxTables as broken.
    if (db.Count() > size_t(kMaxTables))
      Warn("QLXTblMst.pdb", 0, "tables above " + std::to_string(kMaxTables) + " cannot be linked");
  }

  void CheckAppendix(const char* catFile, const char* itemFile, std::set<size_t> direct, LinkRule rule,
                     size_t maxCategories) {
    const LoadedDb& cats = Db(catFile);
    const LoadedDb& items = Db(itemFile);
    if (maxCategories && cats.Count() > maxCategories)
      Error(catFile, 0, std::to_string(cats.Count()) + " categories; the window holds at most " + std::to_string(maxCategories));
    // A broken items database skips the range checks and the link checks of its items.
    if (items.broken) return;
    if (cats.Count() > 0 && items.Count() == 0) Error(itemFile, 0, "has no items, but the window opens on item 1");
    for (size_t n = 1; n <= cats.Count(); n++) {
      if (!cats.Ok(n)) continue;
      uint32_t first = cats[n][1].number, last = cats[n][2].number;
      // An empty category is stored as last = first - 1. Widening to 64 bits keeps last =
      // 0xFFFFFFFF from wrapping round to 0.
      bool empty = uint64_t(last) + 1 == first;
      // An empty category may start one past the end. With 4 items, first 5 and last 4 passes,
      // while first 6 and last 5 fails.
      if (first < 1 || (!empty && last < first) || first > items.Count() + (empty ? 1 : 0) || last > items.Count())
        Error(catFile, n, "items " + std::to_string(first) + " to " + std::to_string(last) + " are not within " + itemFile +
                              " (1 to " + std::to_string(items.Count()) + ")");
      else if (empty && direct.count(n - 1))
        Error(catFile, n, "category row " + std::to_string(n - 1) + " is shown directly but has no item");
    }
    for (size_t n = 1; n <= items.Count(); n++) {
      if (!items.Ok(n)) continue;
      // Field 0 of an item names the item it shows, and it must exist.
      uint32_t target = items[n][0].number;
      if (target < 1 || target > items.Count())
        Error(itemFile, n, "target item " + std::to_string(target) + " does not exist");
      CheckLinks(itemFile, n, items[n][3].text, rule);
    }
  }

  // An Appendix C record holds its linked text in field 2.
  void CheckAppendixC() {
    const LoadedDb& db = Db("QLXCCtMst.pdb");
    for (size_t n = 1; n <= db.Count(); n++)
      if (db.Ok(n)) CheckLinks("QLXCCtMst.pdb", n, db[n][2].text, LinkRule::None);
  }

  // The number list "~n~n~" as the panels window reads it.
  bool PanelNumbers(const std::string& list, std::vector<std::string>* out) {
    // Text before the first '~' and after the last one is ignored. "~5~12~" gives {"5", "12"},
    // "~~" gives {""} and "5~" gives nothing. The result is always true.
    out->clear();
    size_t at = list.find('~');
    while (at != std::string::npos) {
      size_t next = list.find('~', at + 1);
      if (next == std::string::npos) break;
      out->push_back(list.substr(at + 1, next - at - 1));
      at = next;
    }
    return true;
  }

  void CheckPanels() {
    const char* file = "QLXAppBOD.pdb";
    const LoadedDb& db = Db(file);
    for (size_t n = 1; n <= db.Count(); n++) {
      if (!db.Ok(n)) continue;
      const auto& f = db[n];
      // The record at kHiddenPanelRecord has to carry that number, and no other record may. A
      // record carrying it is left out of the remaining checks.
      bool hidden = f[0].number == kHiddenPanelRecord;
      if (n == kHiddenPanelRecord && !hidden)
        Error(file, n, "the panel list leaves record 22 out, so its number must be 22 (it is " + std::to_string(f[0].number) + ")");
      if (n != kHiddenPanelRecord && hidden)
        Error(file, n, "number 22 leaves this record out of the list and shifts the rows after it");
      if (hidden) continue;
      std::vector<std::string> numbers;
      PanelNumbers(f[4].text, &numbers);
      if (numbers.empty()) Warn(file, n, "empty number list: the text lists no tests");
      if (numbers.size() > size_t(kMaxPanelNumbers))
        Error(file, n, std::to_string(numbers.size()) + " numbers; at most " + std::to_string(kMaxPanelNumbers));
      // Estimates the panel text: name + 13 + CPT. A panel whose list has other than one number
      // also gets the specimen and 40 fixed characters. Each included panel adds its name + 2 +
      // CPT + 3. A single-number panel with a 10-character name and a 5-character CPT gives 28.
      size_t length = f[1].text.size() + 13 + f[2].text.size();
      if (numbers.size() != 1) length += 14 + f[3].text.size() + 26;  // "\r\nSpecimen is ", "\r\n\r\nThis panel includes:\r\n"
      // Starts at 1 because the first number is the panel's own.
      for (size_t i = 1; i < numbers.size(); i++) {
        long v = PlainNumber(numbers[i]);
        // More than three digits, or a number outside 1..record count, is an error.
        if (numbers[i].size() > 3 || v < 1 || size_t(v) > db.Count()) {
          Error(file, n, "number list \"" + Printable(f[4].text, 80) + "\" names record \"" + Printable(numbers[i]) +
                             "\", which does not exist");
          continue;
        }
        // An unreadable included record still counts as existing but adds nothing to the length.
        if (!db.Ok(size_t(v))) continue;
        length += db[size_t(v)][1].text.size() + 2 + db[size_t(v)][2].text.size() + 3;
      }
      if (length > size_t(kMaxPanelText))
        Error(file, n, "panel text of " + std::to_string(length) + " characters; at most " + std::to_string(kMaxPanelText) + " fit");
    }
  }

  void CheckBibliography() {
    // Warns only when the file was read and holds no records. A missing file was already reported
    // by Load.
    if (Db("QLXBiblio.pdb").present && Db("QLXBiblio.pdb").Count() == 0)
      Warn("QLXBiblio.pdb", 0, "no record: the bibliography is empty");
  }

  void CheckFigures() {
    for (const char* f : FigureFiles()) {
      if (FigureExists(f)) {
        std::ifstream in(dir_ / "images" / f, std::ios::binary);
        // A file shorter than three bytes keeps zeros in the unread places and so fails the JPEG
        // signature test (FF D8 FF).
        unsigned char sig[3] = {0, 0, 0};
        in.read(reinterpret_cast<char*>(sig), 3);
        if (sig[0] != 0xFF || sig[1] != 0xD8 || sig[2] != 0xFF) Warn(std::string("images/") + f, 0, "is not a JPEG file");
      } else if (!linkedFigures_.count(f)) {
        // A missing figure that some link names is left to the link checks.
        Warn(std::string("images/") + f, 0, "missing (no text links to it)");
      }
    }
  }

  fs::path dir_;
  CheckReport report_;
  std::map<std::string, LoadedDb> dbs_;
  std::set<std::string> linkedFigures_;
};

}  // namespace

// A fresh Checker for each call, so neither the report nor the loaded databases carry over between
// folders.
CheckReport CheckContentFolder(const fs::path& dir) { return Checker(dir).Run(); }

}  // namespace qlx
