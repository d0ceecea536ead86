// A content database kept in memory between operations.
//
// The lookup reads its index at every typed character: reading each record through the stream
// (a header, entry and data read per record) cost more than the rest of the keystroke. Every
// operation still opens and closes its database, with the messages of PdbOpen and PdbClose; a
// KeptDatabase holds the bytes of the file it read last and serves them again while the file
// opened is still that file, unchanged (same device, inode, size, mode, modification and
// status-change times; the status of the open file tells). A file that changed, was replaced,
// went missing or lies in another content folder is read afresh, and the user sees what a fresh
// read shows: "Database could not be opened" when it cannot be opened, "Record No. : n" for its
// first unreadable record in a user action.
//
// A file changed within the file system's timestamp granularity of the moment it was read could
// keep its times; bytes read that close to the file's last change are used by that operation only
// and read again by the next, until the file has been still for longer than the granularity.
// Files too large to keep (above kKeptDatabaseLimit) are read through a stream opened for each
// operation, as PdbOpen's readers do.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

constexpr size_t kKeptDatabaseLimit = size_t(16) << 20;

class KeptDatabase {
  struct Snapshot;

 public:
  // One operation's look at the database: the kept bytes as they were when the operation began
  // (work done meanwhile, inside a message box's loop, may read the file afresh without pulling
  // them away), or the stream of a file too large to keep, closed when the view is.
  class View {
   public:
    View() = default;
    View(View&& other) noexcept;
    View& operator=(View&& other) noexcept;
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() { Close(); }

    // False when the database could not be opened.
    explicit operator bool() const { return image_ || stream_; }
    // N, by the rules of PdbRecordCount.
    unsigned RecordCount() const;
    // Record n's stored bytes in a new buffer, by the rules and with the messages of
    // PdbReadRecord; release it with PdbFreeRecord.
    unsigned char* ReadRecord(unsigned n, unsigned* length = nullptr) const;
    // True when the bytes were kept from an earlier operation: the file was not read again.
    bool FromKept() const { return fromKept_; }
    // Ends the operation (closes the stream of a file too large to keep; "Error Closing
    // Database" when that fails). The destructor does the same.
    void Close();

   private:
    friend class KeptDatabase;
    std::shared_ptr<const Snapshot> image_;
    FILE* stream_ = nullptr;
    bool fromKept_ = false;
  };

  KeptDatabase() = default;
  KeptDatabase(const KeptDatabase&) = delete;
  KeptDatabase& operator=(const KeptDatabase&) = delete;

  // Begins an operation on the database at the narrow `path` (from BuildContentPath). An empty
  // view, after the message "Database could not be opened", when it cannot be opened; nothing is
  // kept then.
  View Open(const char* path);
  // Lets go of the kept bytes (views still open keep theirs until they close).
  void Forget();

 private:
  std::string path_;
  std::shared_ptr<const Snapshot> kept_;
  bool settled_ = false;  // the kept bytes may serve the next operation
};
