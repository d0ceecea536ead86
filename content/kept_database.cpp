// A content database kept in memory between operations; see kept_database.h.
#include "content/kept_database.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "content/pdb.h"

struct KeptDatabase::Snapshot {
  std::vector<unsigned char> bytes;
  struct stat file = {};  // the file's status when it was read (all zero when unknown)
  bool known = false;     // `file` holds the status
  unsigned count = 0;
};

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mode == b.st_mode &&
         SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
}

// Nanoseconds from `earlier` to `later` (negative when `later` is before).
long long NanosecondsBetween(const timespec& earlier, const timespec& later) {
  return (long long)(later.tv_sec - earlier.tv_sec) * 1000000000LL + (later.tv_nsec - earlier.tv_nsec);
}

// Whether a change of the file after `readAt` would show in its times. A change takes its time
// from a clock that may lag the system's by a tick and is cut to the file system's granularity:
// file systems keeping nanoseconds cut nothing, those keeping whole seconds (times with no
// fraction) up to two seconds.
bool Settled(const struct stat& file, const timespec& readAt) {
  const timespec& changed = NanosecondsBetween(file.st_mtim, file.st_ctim) > 0 ? file.st_ctim : file.st_mtim;
  bool wholeSeconds = file.st_mtim.tv_nsec == 0 && file.st_ctim.tv_nsec == 0;
  long long margin = wholeSeconds ? 2000000000LL : 20000000LL;
  return NanosecondsBetween(changed, readAt) > margin;
}

// The whole file from the start, as much of it as can be read (the file may shrink meanwhile).
std::vector<unsigned char> ReadWhole(FILE* db, size_t size) {
  std::vector<unsigned char> bytes(size);
  int fd = fileno(db);
  size_t got = 0;
  while (fd >= 0 && got < size) {
    ssize_t n = pread(fd, bytes.data() + got, size - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

KeptDatabase::View::View(View&& other) noexcept
    : image_(std::move(other.image_)), stream_(std::exchange(other.stream_, nullptr)), fromKept_(other.fromKept_) {}

KeptDatabase::View& KeptDatabase::View::operator=(View&& other) noexcept {
  if (this != &other) {
    Close();
    image_ = std::move(other.image_);
    stream_ = std::exchange(other.stream_, nullptr);
    fromKept_ = other.fromKept_;
  }
  return *this;
}

void KeptDatabase::View::Close() {
  image_.reset();
  if (stream_) PdbClose(std::exchange(stream_, nullptr));
}

unsigned KeptDatabase::View::RecordCount() const {
  if (stream_) return PdbRecordCount(stream_);
  return image_ ? image_->count : 0;
}

unsigned char* KeptDatabase::View::ReadRecord(unsigned n, unsigned* length) const {
  if (stream_) return PdbReadRecord(stream_, n, length);
  if (length) *length = 0;
  if (!image_) return nullptr;
  // This view holds the snapshot: a message box's loop may read the file afresh meanwhile.
  std::shared_ptr<const Snapshot> image = image_;
  size_t start = 0, size = 0;
  bool broken = false;
  if (!PdbRecordBounds(image->bytes.data(), image->bytes.size(), n, &start, &size, &broken)) {
    if (broken) PdbTellUnreadableRecord(image->known ? &image->file : nullptr, n);
    return nullptr;
  }
  unsigned char* record = static_cast<unsigned char*>(malloc(size));
  if (!record) return nullptr;
  memcpy(record, image->bytes.data() + start, size);
  if (length) *length = unsigned(size);
  return record;
}

KeptDatabase::View KeptDatabase::Open(const char* path) {
  View view;
  const std::string wanted = path ? path : "";
  timespec readAt = {};
  clock_gettime(CLOCK_REALTIME, &readAt);
  // Every operation opens and closes its database, as a stream read does, with the same messages;
  // only the bytes of a file that is still the one read last are taken from memory.
  FILE* db = PdbOpen(path);
  if (!db) {
    Forget();
    return view;
  }
  struct stat file = {};
  const bool known = fstat(fileno(db), &file) == 0;
  if (kept_ && settled_ && wanted == path_ && known && SameFile(file, kept_->file)) {
    PdbClose(db);
    view.image_ = kept_;
    view.fromKept_ = true;
    return view;
  }
  Forget();
  const bool regular = known && S_ISREG(file.st_mode);
  if (regular && uint64_t(file.st_size) > kKeptDatabaseLimit) {
    view.stream_ = db;
    return view;
  }
  auto image = std::make_shared<Snapshot>();
  image->file = file;
  image->known = known;
  // Anything but a regular file holds no record, as for the stream reader.
  if (regular) image->bytes = ReadWhole(db, size_t(file.st_size));
  image->count = PdbRecordCountOf(image->bytes.data(), image->bytes.size());
  PdbClose(db);
  // Bytes cut short by a file that shrank while it was read serve this operation only.
  settled_ = regular && image->bytes.size() == size_t(file.st_size) && Settled(file, readAt);
  path_ = wanted;
  kept_ = image;
  view.image_ = std::move(image);
  return view;
}

void KeptDatabase::Forget() {
  kept_.reset();
  path_.clear();
  settled_ = false;
}
