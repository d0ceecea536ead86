// The full-text search index; see search_index.h.
#include "search/search_index.h"

#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "search/query_words.h"

namespace search {

namespace {

// The layout written by this program; an index with another version is not ours to read.
constexpr char kLayoutVersion[] = "1";
// Column weights of bm25: a word in the title counts most, then the heading, then the text. The
// index file names them as its rank (for any reader); the program ranks with WeightedBm25, the
// same function made faster.
constexpr char kRank[] = "bm25(10.0, 4.0, 1.0)";
constexpr double kColumnWeights[] = {10.0, 4.0, 1.0};
// Work allowed to one query, in SQLite virtual-machine steps (progress handler calls every
// 1000): far beyond any query of real content, it stops a damaged file from taking forever.
constexpr int kProgressEvery = 1000;
constexpr int kProgressLimit = 20000000;
// How much FTS5 holds in memory while the index is written (see FillIndex).
constexpr int kPendingLimit = 64 << 20;


bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  *error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

}  // namespace

// A row number: kind in bits 40 to 47, part in bits 32 to 39, record in bits 0 to 31, so the
// rows of one kind, and the sections of one heading, are ranges.
int64_t RowidOf(RowKind kind, uint32_t record, int32_t part) {
  return (int64_t(kind) + 1) << 40 | int64_t(uint8_t(part)) << 32 | int64_t(record);
}

bool PlaceOfRowid(int64_t rowid, Hit* place) {
  int64_t kind = (rowid >> 40) - 1;
  if (rowid < 0 || kind < 0 || kind > int64_t(RowKind::Bibliography)) return false;
  place->kind = RowKind(kind);
  place->part = int32_t((rowid >> 32) & 0xFF);
  place->record = uint32_t(rowid & 0xFFFFFFFF);
  return true;
}

// ---- Writing ----

namespace {

// Gives the rows to write one at a time; null after the last.
using NextRow = std::function<const IndexRow*()>;

bool FillIndex(sqlite3* db, const NextRow& next, std::string* error) {
  if (!Exec(db,
            "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=4096;"
            "CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
            "CREATE VIRTUAL TABLE search USING fts5(title, heading, body, content='',"
            " tokenize='unicode61 remove_diacritics 2');"
            "BEGIN;",
            error))
    return false;
  // FTS5 keeps the words of the rows inserted in memory until they pass its limit (1 MB by
  // default), then writes them out as a segment, and merges segments as they pile up. A limit
  // above the size of any content's words writes the index at the commit as one segment, with
  // no merging and a smaller file; the 4 MB of text of a large content then hold about 5 MB more
  // memory while it is written, for the same time.
  std::string setup = std::string("INSERT INTO info VALUES('layout', '") + kLayoutVersion +
                      "'); INSERT INTO search(search, rank) VALUES('rank', '" + kRank +
                      "'); INSERT INTO search(search, rank) VALUES('hashsize', " + std::to_string(kPendingLimit) +
                      ");";
  if (!Exec(db, setup.c_str(), error)) return false;
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO search(rowid, title, heading, body) VALUES(?,?,?,?)", -1,
                         &insert, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  bool ok = true;
  while (const IndexRow* row = next()) {
    const IndexRow& r = *row;
    sqlite3_bind_int64(insert, 1, RowidOf(r.kind, r.record, r.part));
    sqlite3_bind_text(insert, 2, r.title.data(), int(r.title.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, r.heading.data(), int(r.heading.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, r.text.data(), int(r.text.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) {
      *error = sqlite3_errmsg(db);
      ok = false;
      break;
    }
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // The commit writes the index as one segment (kPendingLimit), so there is nothing to merge;
  // the file is not vacuumed, which took a tenth of the index's time for no faster query.
  return ok && Exec(db, "COMMIT;", error);
}

// Writes the index file from the rows `next` gives, into a temporary file renamed into place.
bool WriteIndexFile(const std::string& path, const NextRow& next, std::string* error) {
  const std::string temp = path + ".tmp";
  unlink(temp.c_str());
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (!ok) *error = db ? sqlite3_errmsg(db) : "out of memory";
  ok = ok && FillIndex(db, next, error);
  if (sqlite3_close(db) != SQLITE_OK && ok) {
    *error = "the index could not be closed";
    ok = false;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    *error = std::string("cannot be renamed into place: ") + strerror(errno);
    ok = false;
  }
  if (!ok) {
    *error = path + ": " + *error;
    unlink(temp.c_str());
  }
  return ok;
}

// Rows made on one thread and written on another, handed over in batches.
class RowQueue {
 public:
  void Put(IndexRow&& row) {
    making_.push_back(std::move(row));
    if (making_.size() >= kBatch) Hand();
  }
  void Finish() {
    Hand();
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    ready_changed_.notify_one();
  }
  const IndexRow* Next() {
    if (at_ < taken_.size()) return &taken_[at_++];
    std::unique_lock<std::mutex> lock(mutex_);
    ready_changed_.wait(lock, [&] { return !ready_.empty() || done_; });
    if (ready_.empty()) return nullptr;
    taken_ = std::move(ready_.front());
    ready_.pop_front();
    at_ = 0;
    return &taken_[at_++];
  }

 private:
  static constexpr size_t kBatch = 256;
  void Hand() {
    if (making_.empty()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_.push_back(std::move(making_));
      ready_changed_.notify_one();
    }
    making_ = {};
  }
  std::vector<IndexRow> making_;  // the maker's batch
  std::mutex mutex_;
  std::condition_variable ready_changed_;
  std::deque<std::vector<IndexRow>> ready_;
  bool done_ = false;
  std::vector<IndexRow> taken_;  // the writer's batch
  size_t at_ = 0;
};

}  // namespace

bool WriteSearchIndex(const std::string& path, const std::vector<IndexRow>& rows, std::string* error) {
  // The rows go in by row number: FTS5 also writes out what it holds whenever a row number is
  // lower than the one before, and rows in the content's order (each test's sections in turn)
  // would make a segment of every test, half the insert time then going into merging them.
  std::vector<const IndexRow*> order;
  order.reserve(rows.size());
  for (const IndexRow& r : rows) order.push_back(&r);
  std::stable_sort(order.begin(), order.end(), [](const IndexRow* a, const IndexRow* b) {
    return RowidOf(a->kind, a->record, a->part) < RowidOf(b->kind, b->record, b->part);
  });
  size_t at = 0;
  return WriteIndexFile(path, [&]() -> const IndexRow* { return at < order.size() ? order[at++] : nullptr; }, error);
}

bool WriteSearchIndex(const std::string& path, const std::function<void(const RowSink&)>& make, std::string* error) {
  RowQueue queue;
  std::thread maker;
  try {
    maker = std::thread([&] {
      make([&](IndexRow&& row) { queue.Put(std::move(row)); });
      queue.Finish();
    });
  } catch (const std::system_error&) {  // no thread to be had: the rows first, then the file
    std::vector<IndexRow> rows;
    make([&](IndexRow&& row) { rows.push_back(std::move(row)); });
    return WriteSearchIndex(path, rows, error);
  }
  bool ok = WriteIndexFile(path, [&] { return queue.Next(); }, error);
  maker.join();
  return ok;
}

// ---- Reading ----

namespace {

// What the ranking function reads besides the index: the length in words of every row (all
// columns), and the number of rows holding each word of the query. bm25 weighs a match by its
// row's length; looking it up here, not in the index file for each matching row, makes a query
// several times faster.
struct RankData {
  std::unordered_map<int64_t, uint32_t> lengths;  // by row number
  // Rows holding each word of the query being run, in its order; empty when the query has one
  // word, whose weight then changes no order.
  std::vector<int64_t> wordRows;
};

}  // namespace

struct SearchIndex::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* query[4] = {};  // by SearchScope::Kind
  sqlite3_stmt* count = nullptr;  // rows holding one word
  int progress = 0;
  RankData rank;
  // Rows holding a word, by its match expression: typing extends the last word of a query, so
  // the words before it are counted once.
  std::unordered_map<std::string, int64_t> wordRows;

  ~Impl() {
    for (sqlite3_stmt* s : query) sqlite3_finalize(s);
    sqlite3_finalize(count);
    sqlite3_close(db);
  }
};

namespace {

int OnProgress(void* data) {
  int* calls = static_cast<int*>(data);
  return ++*calls > kProgressLimit / kProgressEvery ? 1 : 0;
}

// A varint as the index stores row lengths (big-endian groups of seven bits, the high bit
// marking that more follow); false when `data` ends inside it or it does not fit 32 bits.
bool ReadVarint(const unsigned char* data, int size, int* at, uint32_t* value) {
  uint64_t v = 0;
  for (int i = 0; i < 5 && *at < size; i++) {
    unsigned char c = data[(*at)++];
    v = v << 7 | (c & 0x7F);
    if (!(c & 0x80)) {
      if (v > 0xFFFFFFFF) return false;
      *value = uint32_t(v);
      return true;
    }
  }
  return false;
}

// Reads the length of every row (the sum of its columns' word counts).
bool LoadLengths(sqlite3* db, RankData* out) {
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, sz FROM search_docsize", -1, &rows, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    const unsigned char* sizes = static_cast<const unsigned char*>(sqlite3_column_blob(rows, 1));
    int bytes = sqlite3_column_bytes(rows, 1);
    uint64_t total = 0;
    uint32_t column = 0;
    for (int at = 0; at < bytes && ReadVarint(sizes, bytes, &at, &column);) total += column;
    out->lengths[sqlite3_column_int64(rows, 0)] = uint32_t(std::min<uint64_t>(total, 0xFFFFFFFF));
  }
  sqlite3_finalize(rows);
  return rc == SQLITE_DONE;
}

// bm25 with this index's column weights, as FTS5's own bm25() computes it, except that a row's
// length and the rows holding each word come from RankData. The weights of the query's words
// are worked out on its first row and kept with the query.
struct QueryWeights {
  std::vector<double> idf;
  double averageLength = 1;
};

void WeightedBm25(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int, sqlite3_value**) {
  constexpr double k1 = 1.2, b = 0.75;
  const auto* data = static_cast<const RankData*>(api->xUserData(fts));
  auto* weights = static_cast<QueryWeights*>(api->xGetAuxdata(fts, 0));
  if (!weights) {
    auto made = std::make_unique<QueryWeights>();
    sqlite3_int64 rows = 0, words = 0;
    int rc = api->xRowCount(fts, &rows);
    if (rc == SQLITE_OK) rc = api->xColumnTotalSize(fts, -1, &words);
    int phrases = std::min(api->xPhraseCount(fts), int(kMaxQueryWords));
    for (int i = 0; i < phrases; i++) {
      double idf = 1;
      if (data->wordRows.size() == size_t(phrases)) {
        double hits = double(data->wordRows[size_t(i)]);
        idf = std::log((double(rows) - hits + 0.5) / (hits + 0.5));
        if (!(idf > 0)) idf = 1e-6;  // also when a damaged index counts more hits than rows
      }
      made->idf.push_back(idf);
    }
    if (rows > 0 && words > 0) made->averageLength = double(words) / double(rows);
    weights = made.get();
    if (rc == SQLITE_OK)
      rc = api->xSetAuxdata(fts, made.release(), [](void* p) { delete static_cast<QueryWeights*>(p); });
    if (rc != SQLITE_OK) {
      sqlite3_result_error_code(result, rc);
      return;
    }
  }
  double frequency[kMaxQueryWords] = {};
  int instances = 0;
  int rc = api->xInstCount(fts, &instances);
  for (int i = 0; i < instances && rc == SQLITE_OK; i++) {
    int phrase = 0, column = 0, offset = 0;
    rc = api->xInst(fts, i, &phrase, &column, &offset);
    if (rc == SQLITE_OK && phrase >= 0 && size_t(phrase) < weights->idf.size() && column >= 0 &&
        column < int(std::size(kColumnWeights)))
      frequency[phrase] += kColumnWeights[column];
  }
  if (rc != SQLITE_OK) {
    sqlite3_result_error_code(result, rc);
    return;
  }
  auto length = data->lengths.find(api->xRowid(fts));
  double ratio = length == data->lengths.end() ? 1 : double(length->second) / weights->averageLength;
  double score = 0;
  for (size_t i = 0; i < weights->idf.size(); i++)
    score += weights->idf[i] * (frequency[i] * (k1 + 1)) / (frequency[i] + k1 * (1 - b + b * ratio));
  sqlite3_result_double(result, -score);
}

// The FTS5 interface of `db`, to add a function to; null when SQLite has none.
fts5_api* Fts5Api(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* get = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &get, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(get, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(get);
  }
  sqlite3_finalize(get);
  return api;
}

// The query of each scope: the rows of the scope that match, best first. The kind and part
// are the high bits of the row number (RowidOf), so a scope is a range of row numbers.
const char* const kScopeQueries[4] = {
    "",
    " AND rowid BETWEEN ?3 AND ?4",
    " AND rowid BETWEEN ?3 AND ?4",
    " AND rowid >= ?3",
};

}  // namespace

SearchIndex::SearchIndex() = default;
SearchIndex::~SearchIndex() = default;

void SearchIndex::Close() {
  impl_.reset();
  status_ = IndexStatus::Missing;
}

IndexStatus SearchIndex::Open(const std::string& path) {
  Close();
  if (access(path.c_str(), F_OK) != 0) return status_ = IndexStatus::Missing;
  impl_ = std::make_unique<Impl>();
  sqlite3*& db = impl_->db;
  status_ = IndexStatus::Unreadable;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    impl_.reset();
    return status_;
  }
  // A file from elsewhere may carry views and triggers: none of them runs here.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 24);
  // The file is only ever replaced whole (written aside and renamed into place), never changed
  // under an open index: the read lock is taken once and kept, instead of being taken, the
  // journal looked for and the file checked for changes before every statement (a query runs up
  // to five).
  sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  sqlite3_progress_handler(db, kProgressEvery, OnProgress, &impl_->progress);

  sqlite3_stmt* check = nullptr;
  bool ours = sqlite3_prepare_v2(db, "SELECT value FROM info WHERE key = 'layout'", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW && sqlite3_column_type(check, 0) == SQLITE_TEXT &&
              !strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), kLayoutVersion);
  sqlite3_finalize(check);
  fts5_api* fts5 = ours ? Fts5Api(db) : nullptr;
  ours = fts5 &&
         fts5->xCreateFunction(fts5, "weighted_bm25", &impl_->rank, WeightedBm25, nullptr) == SQLITE_OK &&
         LoadLengths(db, &impl_->rank) &&
         sqlite3_prepare_v2(db, "SELECT count(*) FROM search WHERE search MATCH ?1", -1, &impl_->count, nullptr) ==
             SQLITE_OK;
  for (int s = 0; s < 4 && ours; s++) {
    std::string sql = "SELECT rowid FROM search WHERE search MATCH ?1";
    sql += kScopeQueries[s];
    sql += " ORDER BY weighted_bm25(search) LIMIT ?2";
    ours = sqlite3_prepare_v2(db, sql.c_str(), -1, &impl_->query[s], nullptr) == SQLITE_OK;
  }
  impl_->progress = 0;
  if (!ours) {
    impl_.reset();
    return status_;
  }
  return status_ = IndexStatus::Ready;
}

bool SearchIndex::CountWordRows(const std::vector<std::string>& terms) {
  std::vector<int64_t>& rows = impl_->rank.wordRows;
  rows.clear();
  if (terms.size() < 2) return true;
  if (impl_->wordRows.size() > 10000) impl_->wordRows.clear();
  for (const std::string& term : terms) {
    auto known = impl_->wordRows.find(term);
    if (known != impl_->wordRows.end()) {
      rows.push_back(known->second);
      continue;
    }
    sqlite3_stmt* count = impl_->count;
    sqlite3_reset(count);
    sqlite3_bind_text(count, 1, term.data(), int(term.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(count) != SQLITE_ROW) {
      sqlite3_reset(count);
      rows.clear();
      return false;
    }
    rows.push_back(sqlite3_column_int64(count, 0));
    impl_->wordRows[term] = rows.back();
    sqlite3_reset(count);
  }
  return true;
}

std::vector<Hit> SearchIndex::Query(std::string_view text, const SearchScope& scope, int limit) {
  std::vector<Hit> hits;
  if (status_ != IndexStatus::Ready || limit <= 0) return hits;
  std::vector<std::string> terms = MatchTerms(text);
  if (terms.empty()) return hits;
  impl_->progress = 0;
  if (!CountWordRows(terms)) {
    Close();
    status_ = IndexStatus::Unreadable;
    return hits;
  }
  std::string match;
  for (const std::string& term : terms) match += (match.empty() ? "" : " ") + term;
  int s = int(scope.kind);
  if (s < 0 || s > 3) s = 0;
  sqlite3_stmt* q = impl_->query[s];
  sqlite3_reset(q);
  sqlite3_clear_bindings(q);
  sqlite3_bind_text(q, 1, match.data(), int(match.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(q, 2, limit);
  if (s == SearchScope::Section) {
    sqlite3_bind_int64(q, 3, RowidOf(RowKind::Section, 0, scope.section));
    sqlite3_bind_int64(q, 4, RowidOf(RowKind::Section, 0xFFFFFFFF, scope.section));
  } else if (s == SearchScope::Tables) {
    sqlite3_bind_int64(q, 3, RowidOf(RowKind::Table, 0, 0));
    sqlite3_bind_int64(q, 4, RowidOf(RowKind::Table, 0xFFFFFFFF, 0xFF));
  } else if (s == SearchScope::Appendices) {
    sqlite3_bind_int64(q, 3, RowidOf(RowKind::Appendix, 0, 0));
  }
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    Hit h;
    if (PlaceOfRowid(sqlite3_column_int64(q, 0), &h)) hits.push_back(h);
  }
  sqlite3_reset(q);
  if (rc != SQLITE_DONE) {
    // Damaged pages, a foreign table or a query stopped by the progress limit: the index
    // cannot be trusted any more.
    hits.clear();
    Close();
    status_ = IndexStatus::Unreadable;
  }
  return hits;
}

}  // namespace search
