// The full-text search index; see search_index.h.
#include "search/search_index.h"

#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>

#include "search/query_words.h"

namespace search {

namespace {

// The layout written by this program; an index with another version is not ours to read.
constexpr char kLayoutVersion[] = "1";
// Column weights of bm25: a word in the title counts most, then the heading, then the text.
constexpr char kRank[] = "bm25(10.0, 4.0, 1.0)";
// Work allowed to one query, in SQLite virtual-machine steps (progress handler calls every
// 1000): far beyond any query of real content, it stops a damaged file from taking forever.
constexpr int kProgressEvery = 1000;
constexpr int kProgressLimit = 20000000;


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

bool FillIndex(sqlite3* db, const std::vector<IndexRow>& rows, std::string* error) {
  if (!Exec(db,
            "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=4096;"
            "CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
            "CREATE VIRTUAL TABLE search USING fts5(title, heading, body, content='',"
            " tokenize='unicode61 remove_diacritics 2');"
            "BEGIN;",
            error))
    return false;
  std::string setup = std::string("INSERT INTO info VALUES('layout', '") + kLayoutVersion +
                      "'); INSERT INTO search(search, rank) VALUES('rank', '" + kRank + "');";
  if (!Exec(db, setup.c_str(), error)) return false;
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO search(rowid, title, heading, body) VALUES(?,?,?,?)", -1,
                         &insert, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  bool ok = true;
  for (const IndexRow& r : rows) {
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
  // One merged b-tree per index makes every query read fewer pages.
  return ok && Exec(db, "COMMIT; INSERT INTO search(search) VALUES('optimize'); VACUUM;", error);
}

}  // namespace

bool WriteSearchIndex(const std::string& path, const std::vector<IndexRow>& rows, std::string* error) {
  const std::string temp = path + ".tmp";
  unlink(temp.c_str());
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (!ok) *error = db ? sqlite3_errmsg(db) : "out of memory";
  ok = ok && FillIndex(db, rows, error);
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

// ---- Reading ----

struct SearchIndex::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* query[4] = {};  // by SearchScope::Kind
  int progress = 0;

  ~Impl() {
    for (sqlite3_stmt* s : query) sqlite3_finalize(s);
    sqlite3_close(db);
  }
};

namespace {

int OnProgress(void* data) {
  int* calls = static_cast<int*>(data);
  return ++*calls > kProgressLimit / kProgressEvery ? 1 : 0;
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
  sqlite3_progress_handler(db, kProgressEvery, OnProgress, &impl_->progress);

  sqlite3_stmt* check = nullptr;
  bool ours = sqlite3_prepare_v2(db, "SELECT value FROM info WHERE key = 'layout'", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW && sqlite3_column_type(check, 0) == SQLITE_TEXT &&
              !strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), kLayoutVersion);
  sqlite3_finalize(check);
  for (int s = 0; s < 4 && ours; s++) {
    std::string sql =
        "SELECT rowid FROM search WHERE search MATCH ?1";
    sql += kScopeQueries[s];
    sql += " ORDER BY rank LIMIT ?2";
    ours = sqlite3_prepare_v2(db, sql.c_str(), -1, &impl_->query[s], nullptr) == SQLITE_OK;
  }
  impl_->progress = 0;
  if (!ours) {
    impl_.reset();
    return status_;
  }
  return status_ = IndexStatus::Ready;
}

std::vector<Hit> SearchIndex::Query(std::string_view text, const SearchScope& scope, int limit) {
  std::vector<Hit> hits;
  if (status_ != IndexStatus::Ready || limit <= 0) return hits;
  std::string match = MatchExpression(text);
  if (match.empty()) return hits;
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
  impl_->progress = 0;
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
