// Stand-in for libFuzzer's main when the project is built with gcc: replays every file of the
// corpus folders given on the command line, then runs a fixed number of deterministic mutations
// of them (bit flips, byte changes, inserts, cuts, splices), so each target is exercised briefly
// under the sanitizers by the test suite. Accepts libFuzzer's -runs=N and -seed=S.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
using Bytes = std::vector<uint8_t>;

void Run(const Bytes& b) { LLVMFuzzerTestOneInput(b.empty() ? nullptr : b.data(), b.size()); }

Bytes Mutate(const std::vector<Bytes>& pool, std::mt19937& rng) {
  Bytes b = pool[rng() % pool.size()];
  int steps = 1 + rng() % 8;
  for (int i = 0; i < steps; i++) {
    switch (rng() % 7) {
      case 0: if (!b.empty()) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8)); break;
      case 1: if (!b.empty()) b[rng() % b.size()] = uint8_t(rng()); break;
      case 2: b.insert(b.begin() + (b.empty() ? 0 : rng() % (b.size() + 1)), uint8_t(rng())); break;
      case 3: if (!b.empty()) b.resize(rng() % b.size()); break;
      case 4: { // splice with another input
        const Bytes& o = pool[rng() % pool.size()];
        if (!o.empty()) { size_t at = b.empty() ? 0 : rng() % b.size(); b.resize(at); size_t from = rng() % o.size();
          b.insert(b.end(), o.begin() + from, o.end()); }
        break; }
      case 5: { static const uint8_t interesting[] = {0, 1, 0x7f, 0x80, 0xff, '<', '>', '@', ';', '\\', '"'};
        if (!b.empty()) b[rng() % b.size()] = interesting[rng() % sizeof interesting];
        break; }
      case 6: if (b.size() > 1) { size_t a = rng() % b.size(), n = 1 + rng() % (b.size() - a);
          Bytes slice(b.begin() + a, b.begin() + a + std::min<size_t>(n, 64));  // a range of b itself may not be inserted into b
          b.insert(b.begin() + rng() % b.size(), slice.begin(), slice.end()); } break;
    }
    if (b.size() > (1u << 20)) b.resize(1u << 20);
  }
  return b;
}
}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  unsigned seed = 1;
  std::vector<Bytes> pool;
  for (int i = 1; i < argc; i++) {
    if (!strncmp(argv[i], "-runs=", 6)) { runs = atol(argv[i] + 6); continue; }
    if (!strncmp(argv[i], "-seed=", 6)) { seed = unsigned(atol(argv[i] + 6)); continue; }
    if (argv[i][0] == '-') continue;  // other libFuzzer flags are accepted and ignored
    std::error_code ec;
    std::filesystem::path p(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(p, ec)) {
      for (auto& e : std::filesystem::directory_iterator(p, ec)) if (e.is_regular_file()) files.push_back(e.path());
    } else if (std::filesystem::is_regular_file(p, ec)) {
      files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      pool.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (pool.empty()) pool.push_back(Bytes{});
  for (auto& b : pool) Run(b);
  std::mt19937 rng(seed);
  for (long i = 0; i < runs; i++) Run(Mutate(pool, rng));
  printf("fuzz driver: %zu corpus inputs, %ld mutations, no failures\n", pool.size(), runs);
  return 0;
}
