// Where a fuzz target keeps the files it writes for every input: TMPDIR when set, else the
// memory-backed /dev/shm, else /tmp. Targets rewrite files many times per input, which on a disk
// would make the run crawl.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace fuzz {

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
