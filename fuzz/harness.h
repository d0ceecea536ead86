// What the fuzz targets share: a check that ends the run where it fails, a hash of the input for
// choices that must replay alike, and the scratch folder of the files they write.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A broken expectation is a finding: the target stops at once, in the frame that checked.
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// FNV-1a of the input, for choices (paint this input or not) that must come out the same when a
// found input is replayed.
inline uint32_t InputHash(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; i++) h = (h ^ data[i]) * 16777619u;
  return h;
}

// Where a target keeps the files it writes for every input: TMPDIR when set, else the
// memory-backed /dev/shm, else /tmp. Targets rewrite files many times per input, which on a disk
// would make the run crawl.

inline std::string ScratchBase() {
  const char* tmp = getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

// A new folder of this process below ScratchBase(), named after the target; aborts when none can
// be made (the target cannot run without one).
inline std::string MakeScratchFolder(const char* target) {
  std::string pattern = ScratchBase() + "/" + target + "_XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) abort();
  return buf.data();
}

// Writes `size` bytes as the whole file at `path` (made or emptied first) with plain system calls:
// the targets that rewrite files for every input spend their time there. Aborts when the file
// cannot be written (the target cannot run without it).
inline void WriteFile(const std::string& path, const void* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) abort();
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, at, size);
    if (n <= 0) abort();
    at += n;
    size -= size_t(n);
  }
  close(fd);
}

// The whole file at `path`; false when it cannot be opened.
inline bool ReadFile(const std::string& path, std::string* out) {
  out->clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out->append(buf, size_t(n));
  close(fd);
  return true;
}

}  // namespace fuzz
