// The full-text search index of a content folder ("QLXSearch.db"): an SQLite database holding
// one FTS5 table with a row for each test section, table, appendix text, panel and bibliography
// entry. Texts are plain UTF-8 (markup already resolved); matching ignores case and accents
// ("unicode61 remove_diacritics 2") and every query word is a prefix. The index holds no copy of
// the texts (they are in the content databases): a row's number says where it opens, and the
// caller makes titles and snippets from the records themselves.
//
// The index is written whole into a temporary file beside its place and renamed over it, so a
// reader sees the old index or the new one. A reader survives any file: a missing index, a
// damaged or foreign database, or one of another layout gives a status, never a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace search {

constexpr char kSearchIndexFile[] = "QLXSearch.db";
constexpr wchar_t kSearchIndexFileW[] = L"QLXSearch.db";

// What a row of the index stands for.
enum class RowKind { Section, Table, Appendix, Panel, Bibliography };

// One indexed text and where it opens:
//   Section       record = test number, part = section number (2 to 16)
//   Table         record = table number, part = 0
//   Appendix      record = item (or entry) record, part = the appendix letter ('A', 'C', ...)
//   Panel         record = panel record, part = 0
//   Bibliography  record = 1-based line number of the reference, part = 0
struct IndexRow {
  RowKind kind = RowKind::Section;
  uint32_t record = 0;
  int32_t part = 0;
  std::string title;    // test name, table caption, item title, panel name, ...
  std::string heading;  // section heading, "Table 12", the appendix's name, ...
  std::string text;     // the plain text
};

// Writes `rows` as the index file `path` (replacing it whole). False with a message on failure;
// the file at `path` is then left as it was.
bool WriteSearchIndex(const std::string& path, const std::vector<IndexRow>& rows, std::string* error);

// The same for rows that `make` gives to the sink it is called with, one at a time. `make` runs
// on a thread of its own while the rows already made are written, so making the texts and
// indexing them overlap; rows given in row-number order (RowidOf) are written fastest.
using RowSink = std::function<void(IndexRow&&)>;
bool WriteSearchIndex(const std::string& path, const std::function<void(const RowSink&)>& make, std::string* error);

// Which rows a query looks at.
struct SearchScope {
  enum Kind { All, Section, Tables, Appendices } kind = All;
  int section = 0;  // for Section: 2 to 16
};

// A result: where it opens.
struct Hit {
  RowKind kind = RowKind::Section;
  uint32_t record = 0;
  int32_t part = 0;
};

// The row number a place is stored under, and back. False for numbers no index of ours writes.
int64_t RowidOf(RowKind kind, uint32_t record, int32_t part);
bool PlaceOfRowid(int64_t rowid, Hit* place);

enum class IndexStatus { Ready, Missing, Unreadable };

class SearchIndex {
 public:
  SearchIndex();
  ~SearchIndex();
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // Opens the index file read-only and checks its layout. Closes any index open before.
  IndexStatus Open(const std::string& path);
  void Close();
  IndexStatus status() const { return status_; }

  // The best `limit` rows for `query` (any text: it is taken as words) in `scope`, best first
  // (bm25). An empty list for a query without words. When the index turns out to be damaged
  // while it is read, the status becomes Unreadable and the list is empty.
  std::vector<Hit> Query(std::string_view query, const SearchScope& scope, int limit);

 private:
  // Counts the rows holding each of `terms` (one word each) for the ranking; false when the
  // index cannot be read.
  bool CountWordRows(const std::vector<std::string>& terms);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  IndexStatus status_ = IndexStatus::Missing;
};

}  // namespace search
