// Compiling content into databases and installing content folders; see compile.h.
#include "tools/qlxpack/compile.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <numeric>

#include "content/pdb.h"
#include "content/pdb_image.h"
#include "tools/qlxpack/layouts.h"

namespace fs = std::filesystem;

namespace qlx {

namespace {

// Big-endian: 258 is written as bytes 00 00 01 02.
void Put32(std::string& r, uint32_t v) {
  r.push_back(char(v >> 24));
  r.push_back(char(v >> 16));
  r.push_back(char(v >> 8));
  r.push_back(char(v));
}

// Each text field ends with a NUL byte.
void PutText(std::string& r, const std::string& s) {
  r += s;
  r.push_back('\0');
}

// {3, 7} with ',' gives "3,7", and an empty list gives "".
std::string JoinNumbers(const std::vector<uint32_t>& v, char sep) {
  std::string s;
  for (size_t i = 0; i < v.size(); i++) {
    if (i) s.push_back(sep);
    s += std::to_string(v[i]);
  }
  return s;
}

// A panel number list: every number between two '~'.
std::string PanelNumberList(const std::vector<uint32_t>& numbers) {
  // {4, 9} gives "~4~9~", the form that the checker's PanelNumbers reads, and an empty list gives
  // "~".
  std::string list(1, '~');
  for (uint32_t n : numbers) {
    list += std::to_string(n);
    list.push_back('~');
  }
  return list;
}

// Returns the original indexes in CompareIndexNames order. The sort is stable, so equal names keep
// their input order.
std::vector<size_t> SortedOrder(size_t n, const std::function<const std::string&(size_t)>& nameOf) {
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return CompareIndexNames(nameOf(a), nameOf(b)) < 0; });
  return order;
}

// Items are numbered in one run across all categories, and each category records its first and
// last item. Categories with 2, 0 and 1 items get 1–2, 3–2 and 3–3, where 3–2 is the empty form
// the checker accepts.
void CompileAppendix(const std::vector<AppendixCategory>& cats, Database* catDb, Database* itemDb) {
  uint32_t next = 1;
  for (size_t k = 0; k < cats.size(); k++) {
    uint32_t first = next;
    for (const AppendixItem& item : cats[k].items) {
      std::string r;
      Put32(r, next);  // the item shows its own body
      // Links the item back to its 1-based category.
      Put32(r, uint32_t(k + 1));
      PutText(r, item.title);
      PutText(r, item.body);
      itemDb->records.push_back(std::move(r));
      next++;
    }
    std::string r;
    Put32(r, uint32_t(k + 1));
    Put32(r, first);
    Put32(r, next - 1);  // below `first` for a category without items
    PutText(r, cats[k].name);
    catDb->records.push_back(std::move(r));
  }
}

// Maps a zero-based panel index to its record number, stepping over the hidden record. With
// kHiddenPanelRecord 22, index 0 gives 1, index 20 gives 21 and index 21 gives 23.
uint32_t PanelRecordOf(uint32_t index) {
  uint32_t record = index + 1;
  return record >= kHiddenPanelRecord ? record + 1 : record;
}

}  // namespace

// Builds one Database per layout, in layout order, so databases without content are still produced
// with no records.
std::vector<Database> CompileContent(const Content& c) {
  std::vector<Database> dbs;
  for (const DatabaseLayout& l : DatabaseLayouts()) dbs.push_back({l.file, {}});
  // A linear search by file name that falls back to the first database.
  auto db = [&](const char* file) -> Database& {
    for (Database& d : dbs)
      if (d.file == file) return d;
    return dbs.front();  // every name used below is in the list
  };

  // Tests, and the Test Name list made from their names.
  for (size_t i = 0; i < c.tests.size(); i++) {
    std::string r;
    // The record number is the test's 1-based position, and the lists refer to tests by it.
    Put32(r, uint32_t(i + 1));
    PutText(r, c.tests[i].name);
    for (const std::string& s : c.tests[i].sections) PutText(r, s);
    db("QLXest.pdb").records.push_back(std::move(r));
  }
  std::vector<size_t> byName = SortedOrder(c.tests.size(), [&](size_t i) -> const std::string& { return c.tests[i].name; });
  for (size_t row = 0; row < byName.size(); row++) {
    std::string r;
    // Record numbers follow the sorted order, and the three zero fields leave the sub-index range
    // unset. The test list is the single number of the test itself.
    Put32(r, uint32_t(row + 1));
    Put32(r, 0);
    Put32(r, 0);
    Put32(r, 0);
    PutText(r, c.tests[byName[row]].name);
    PutText(r, std::to_string(byName[row] + 1));
    db("QLXTstName.pdb").records.push_back(std::move(r));
  }

  // Main Index in search order; sub-index entries numbered in that order.
  std::vector<size_t> order = SortedOrder(c.mainIndex.size(), [&](size_t i) -> const std::string& { return c.mainIndex[i].name; });
  // Runs across all entries, so sub-index records are numbered in Main Index order.
  uint32_t nextDetail = 1;
  for (size_t row = 0; row < order.size(); row++) {
    const IndexEntry& e = c.mainIndex[order[row]];
    uint32_t first = 0, last = 0;
    // Only entries without a test list get sub-index records. Entries with tests keep the range 0
    // to 0.
    if (e.tests.empty()) {
      first = nextDetail;
      for (const DetailEntry& d : e.details) {
        std::string r;
        Put32(r, nextDetail);
        Put32(r, uint32_t(row + 1));
        PutText(r, d.name);
        PutText(r, JoinNumbers(d.tests, ','));
        db("QLXIdxDtl.pdb").records.push_back(std::move(r));
        nextDetail++;
      }
      // When there are no details this gives last = first - 1.
      last = nextDetail - 1;
    }
    std::string r;
    Put32(r, uint32_t(row + 1));
    Put32(r, 0);
    Put32(r, first);
    Put32(r, last);
    PutText(r, e.name);
    PutText(r, JoinNumbers(e.tests, ','));
    db("QLXIdxMst.pdb").records.push_back(std::move(r));
  }

  // Body systems.
  uint32_t nextRow = 1;
  // Laid out like an appendix: rows numbered in one run, with each category holding its first and
  // last row.
  for (size_t k = 0; k < c.systems.size(); k++) {
    uint32_t first = nextRow;
    for (const SystemRow& row : c.systems[k].rows) {
      std::string r;
      Put32(r, nextRow++);
      Put32(r, uint32_t(k + 1));
      Put32(r, row.test);
      PutText(r, row.name);
      db("QLXSScDtl.pdb").records.push_back(std::move(r));
    }
    std::string r;
    Put32(r, uint32_t(k + 1));
    Put32(r, first);
    Put32(r, nextRow - 1);
    PutText(r, c.systems[k].name);
    db("QLXSCtMst.pdb").records.push_back(std::move(r));
  }

  for (size_t n = 0; n < c.tables.size(); n++) {
    std::string r;
    Put32(r, uint32_t(n + 1));
    PutText(r, c.tables[n]);
    db("QLXTblMst.pdb").records.push_back(std::move(r));
  }

  CompileAppendix(c.appendixA, &db("QLXACtMst.pdb"), &db("QLXAScDtl.pdb"));
  CompileAppendix(c.appendixD, &db("QLXDCtMst.pdb"), &db("QLXDScDtl.pdb"));
  CompileAppendix(c.appendixE, &db("QLXECtMst.pdb"), &db("QLXEScDtl.pdb"));
  CompileAppendix(c.appendixF, &db("QLXFCtMst.pdb"), &db("QLXFScDtl.pdb"));
  for (size_t i = 0; i < c.appendixC.size(); i++) {
    std::string r;
    Put32(r, uint32_t(i + 1));
    PutText(r, c.appendixC[i].title);
    PutText(r, c.appendixC[i].body);
    db("QLXCCtMst.pdb").records.push_back(std::move(r));
  }
  for (size_t i = 0; i < c.annotations.size(); i++) {
    std::string r;
    Put32(r, uint32_t(i + 1));
    PutText(r, c.annotations[i]);
    db("QLXAnt.pdb").records.push_back(std::move(r));
  }

  // Panels: the list leaves record 22 out, so a placeholder stands there.
  Database& panels = db("QLXAppBOD.pdb");
  // Before the panel that would land on kHiddenPanelRecord, a placeholder takes that slot. With 22
  // panels the placeholder goes in before index 21, which then lands at 23, as PanelRecordOf
  // gives.
  for (size_t i = 0; i < c.panels.size(); i++) {
    if (panels.records.size() + 1 == kHiddenPanelRecord) {
      std::string r;
      Put32(r, kHiddenPanelRecord);
      PutText(r, "(not listed)");
      PutText(r, "");
      PutText(r, "");
      // The placeholder's list holds only its own number.
      PutText(r, PanelNumberList({kHiddenPanelRecord}));
      panels.records.push_back(std::move(r));
    }
    const PanelEntry& e = c.panels[i];
    uint32_t own = PanelRecordOf(uint32_t(i));
    // The panel's own number comes first and the included panels follow, each turned from an index
    // into a record number.
    std::vector<uint32_t> numbers = {own};
    for (uint32_t inc : e.includes) numbers.push_back(PanelRecordOf(inc));
    std::string r;
    Put32(r, own);
    PutText(r, e.name);
    PutText(r, e.cpt);
    PutText(r, e.specimen);
    PutText(r, PanelNumberList(numbers));
    panels.records.push_back(std::move(r));
  }

  // The bibliography is a single record of text with no number field.
  if (c.hasBibliography) {
    std::string r;
    PutText(r, c.bibliography);
    db("QLXBiblio.pdb").records.push_back(std::move(r));
  }
  return dbs;
}

bool WriteDatabases(const std::vector<Database>& dbs, const fs::path& dir, std::string* error) {
  for (const Database& d : dbs) {
    // Checked one file at a time, so the files written before an oversized one stay written.
    if (d.records.size() > 0xFFFF) {
      *error = d.file + ": " + std::to_string(d.records.size()) + " records; a database holds at most 65535";
      return false;
    }
    std::ofstream out(dir / d.file, std::ios::binary | std::ios::trunc);
    std::string image = PdbImage(d.file, d.records);
    out.write(image.data(), std::streamsize(image.size()));
    out.close();
    // Testing the stream after close catches a failed open as well as a failed write or flush.
    if (!out) {
      *error = (dir / d.file).string() + ": cannot be written";
      return false;
    }
  }
  return true;
}

// fill writes into a staging folder made inside `out`, so each rename stays within one filesystem.
// Nothing is moved when fill fails, and the staging folder is removed in every case once it
// exists.
bool InstallContentFolder(const fs::path& out,
                          const std::function<bool(const fs::path& stage, std::string* error)>& fill,
                          std::string* error) {
  std::error_code ec;
  fs::create_directories(out, ec);
  if (!fs::is_directory(out, ec)) {
    *error = out.string() + ": cannot create the folder";
    return false;
  }
  std::string pattern = (out / ".qlxpack-stage-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in `pattern` in place, so `pattern` then names the created folder.
  if (!mkdtemp(pattern.data())) {
    *error = out.string() + ": cannot create a staging folder";
    return false;
  }
  const fs::path stage = pattern;
  bool ok = fill(stage, error);
  // Dispref.001 is written only when `out` lacks it, so an existing one is kept.
  if (ok && !fs::exists(out / "Dispref.001", ec)) {
    std::ofstream d(stage / "Dispref.001", std::ios::binary);
    d << "1";
    d.close();
    if (!d) {
      *error = "Dispref.001: cannot be written";
      ok = false;
    }
  }
  // Move the finished files into place: each file is replaced whole.
  for (const char* sub : {"", "images"}) {
    if (!ok) break;
    fs::path from = stage / sub, to = out / sub;
    if (!fs::is_directory(from, ec)) continue;
    fs::create_directories(to, ec);
    for (const auto& e : fs::directory_iterator(from, ec)) {
      // Skips folders, including "images" while the top level is moved. The second pass moves that
      // folder's files.
      if (!e.is_regular_file()) continue;
      fs::rename(e.path(), to / e.path().filename(), ec);
      if (ec) {
        *error = (to / e.path().filename()).string() + ": " + ec.message();
        ok = false;
        break;
      }
    }
  }
  fs::remove_all(stage, ec);
  return ok;
}

}  // namespace qlx
