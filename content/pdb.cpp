// The content database reader; see pdb.h.
#include "content/pdb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

ContentErrorReporter g_reporter = {nullptr, nullptr};

void Report(const wchar_t* text) {
  if (g_reporter.show) g_reporter.show(text, L"Error");
}

constexpr size_t kCountOffset = 76;

// A database (a file on disk, as last modified) and the user action in which it told its first
// unreadable record.
struct ToldDatabase {
  dev_t device;
  ino_t inode;
  struct timespec modified;
  unsigned long action;
};

// Tells "Record No. : n" unless the same database has told one already during this user
// action: a damaged database shows its first unreadable record, the others are passed over.
void ShowRecordError(FILE* db, unsigned n) {
  struct stat st;
  PdbTellUnreadableRecord(fstat(fileno(db), &st) == 0 ? &st : nullptr, n);
}

// Positioned reads on the stream's descriptor: each costs one system call and leaves no buffer
// to discard, so the header and entry reads of every record stay cheap.
bool ReadAt(FILE* db, long offset, void* buf, size_t size) {
  int fd = fileno(db);
  if (fd < 0 || offset < 0) return false;
  char* to = static_cast<char*>(buf);
  while (size > 0) {
    ssize_t n = pread(fd, to, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    offset += n;
    size -= size_t(n);
  }
  return true;
}

long FileSize(FILE* db) {
  struct stat st;
  if (fstat(fileno(db), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return long(st.st_size);
}

// The record count and the file's size, from one header read and one status call.
bool CountAndSize(FILE* db, unsigned* count, long* size) {
  // The header and the first entry in one read; a file too short for the entry has no record.
  unsigned char head[kPdbHeaderSize + kPdbEntrySize];
  if (!db || !ReadAt(db, 0, head, sizeof head)) return false;
  *size = FileSize(db);
  if (*size < 0) return false;
  *count = PdbRecordCountOf(head, sizeof head, uint64_t(*size));
  return true;
}

// Where record n lies. 0: no such record (n = 0, n > N); 1: bounds found (length may be 0);
// -1: the record exists but its entry or bounds are broken.
int LocateRecord(FILE* db, unsigned n, long* start, long* length) {
  unsigned count = 0;
  long size = 0;
  if (!CountAndSize(db, &count, &size) || n == 0 || n > count) return 0;
  unsigned char entries[2 * kPdbEntrySize];
  size_t want = n < count ? 2 * kPdbEntrySize : kPdbEntrySize;
  if (!ReadAt(db, long(kPdbHeaderSize + kPdbEntrySize * (n - 1)), entries, want)) return -1;
  uint32_t first = BigEndian32At(entries);
  uint32_t next = n < count ? BigEndian32At(entries + kPdbEntrySize) : uint32_t(size);
  if (first > uint64_t(size) || next > uint64_t(size) || next < first) return -1;
  *start = long(first);
  *length = long(next - first);
  return 1;
}

}  // namespace

void SetContentErrorReporter(const ContentErrorReporter& reporter) { g_reporter = reporter; }

void PdbTellUnreadableRecord(const struct stat* file, unsigned n) {
  if (!g_reporter.show) return;
  static std::vector<ToldDatabase> told;
  const unsigned long action = g_reporter.userAction ? g_reporter.userAction() : 0;
  told.erase(std::remove_if(told.begin(), told.end(), [action](const ToldDatabase& t) { return t.action != action; }),
             told.end());
  if (file) {
    for (const ToldDatabase& t : told) {
      if (t.device == file->st_dev && t.inode == file->st_ino && t.modified.tv_sec == file->st_mtim.tv_sec &&
          t.modified.tv_nsec == file->st_mtim.tv_nsec)
        return;
    }
    told.push_back(ToldDatabase{file->st_dev, file->st_ino, file->st_mtim, action});
  }
  wchar_t text[40];
  swprintf(text, 40, L"Record No. : %d", int(n));
  Report(text);
}

FILE* PdbOpen(const char* path) {
  FILE* db = path ? fopen(path, "rb") : nullptr;
  if (!db) Report(L"Database could not be opened");
  return db;
}

int PdbClose(FILE* db) {
  if (!db) return 0;
  if (fclose(db) != 0) {
    Report(L"Error Closing Database");
    return 0;
  }
  return 1;
}

unsigned PdbRecordCount(FILE* db) {
  unsigned count = 0;
  long size = 0;
  return CountAndSize(db, &count, &size) ? count : 0;
}

unsigned char* PdbReadRecord(FILE* db, unsigned n, unsigned* length) {
  if (length) *length = 0;
  if (!db) return nullptr;
  long start = 0, size = 0;
  int where = LocateRecord(db, n, &start, &size);
  if (where == 0) return nullptr;
  if (where < 0 || size == 0) {
    ShowRecordError(db, n);
    return nullptr;
  }
  unsigned char* record = static_cast<unsigned char*>(malloc(size_t(size)));
  if (!record) return nullptr;
  if (!ReadAt(db, start, record, size_t(size))) {
    free(record);
    ShowRecordError(db, n);
    return nullptr;
  }
  if (length) *length = unsigned(size);
  return record;
}

unsigned PdbRecordSize(FILE* db, unsigned n) {
  if (!db) return 0;
  long start = 0, length = 0;
  return LocateRecord(db, n, &start, &length) == 1 ? unsigned(length) : 0;
}

void PdbFreeRecord(unsigned char* record) { free(record); }

// The byte at position i of a record is shifted by (i + 1) modulo M; the shift is counted along
// instead of divided out at every byte (records of several kilobytes are decoded at every
// opening of a monograph).
void PdbDecodeRecord(unsigned char* record, unsigned length) {
  if (!record) return;
  unsigned shift = 1 % kPdbRecordModulus;
  for (unsigned i = 0; i < length; i++) {
    record[i] = (unsigned char)(uint8_t(~record[i]) - shift);
    if (++shift == kPdbRecordModulus) shift = 0;
  }
}

void PdbEncodeRecord(unsigned char* record, unsigned length) {
  if (!record) return;
  unsigned shift = 1 % kPdbRecordModulus;
  for (unsigned i = 0; i < length; i++) {
    record[i] = (unsigned char)~uint8_t(record[i] + shift);
    if (++shift == kPdbRecordModulus) shift = 0;
  }
}

uint16_t BigEndian16(uint16_t stored) {
  unsigned char b[2];
  memcpy(b, &stored, 2);
  return uint16_t((b[0] << 8) | b[1]);
}

uint32_t BigEndian32(uint32_t stored) {
  unsigned char b[4];
  memcpy(b, &stored, 4);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

uint32_t BigEndian32At(const void* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return BigEndian32(v);
}

unsigned PdbRecordCountOf(const unsigned char* head, size_t headSize, uint64_t fileSize) {
  if (!head || headSize < kPdbHeaderSize) return 0;
  unsigned claimed = (unsigned(head[kCountOffset]) << 8) | head[kCountOffset + 1];
  // The entries end where the first record's data begins (when entry 1 says so sensibly), and
  // at the latest at the end of the file.
  uint64_t end = fileSize;
  if (headSize >= kPdbHeaderSize + kPdbEntrySize) {
    uint64_t first = BigEndian32At(head + kPdbHeaderSize);
    if (first >= kPdbHeaderSize + kPdbEntrySize && first < end) end = first;
  }
  uint64_t fit = end > kPdbHeaderSize ? (end - kPdbHeaderSize) / kPdbEntrySize : 0;
  return unsigned(std::min<uint64_t>(claimed, fit));
}

unsigned PdbRecordCountOf(const unsigned char* image, size_t size) { return PdbRecordCountOf(image, size, size); }

int PdbRecordBounds(const unsigned char* image, size_t size, unsigned n, size_t* start, size_t* length,
                    bool* broken) {
  if (broken) *broken = false;
  unsigned count = PdbRecordCountOf(image, size);
  if (n == 0 || n > count) return 0;
  size_t entry = kPdbHeaderSize + kPdbEntrySize * (n - 1);
  size_t need = entry + (n < count ? 2 : 1) * kPdbEntrySize;
  uint64_t first = 0, next = 0;
  bool ok = need <= size;
  if (ok) {
    first = BigEndian32At(image + entry);
    next = n < count ? BigEndian32At(image + entry + kPdbEntrySize) : size;
    ok = first <= size && next <= size && next > first;
  }
  if (!ok) {
    if (broken) *broken = true;
    return 0;
  }
  *start = size_t(first);
  *length = size_t(next - first);
  return 1;
}
