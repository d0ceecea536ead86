// What the fuzz targets share: a check that ends the run where it fails, a hash of the input for
// choices that must replay alike, and the scratch folder of the files they write.
#pragma once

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

}  // namespace fuzz
