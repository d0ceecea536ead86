// qlxpack's source reader on arbitrary files: the first byte chooses which source file the
// input becomes (a test, the index, body systems, a table, an appendix, annotations, panels or
// the bibliography); the rest is its text. Reading must end with content or errors, never a
// crash; what reads cleanly must also compile.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/harness.h"
#include "tools/qlxpack/compile.h"
#include "tools/qlxpack/source.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The folder and a fixed test and table for the input to refer to are made once; each run
  // writes one source file and removes it again.
  struct Tree {
    fs::path root;
    Tree() {
      root = fuzz::MakeScratchFolder("fuzz_content_source");
      std::error_code ec;
      fs::create_directories(root / "tests", ec);
      fs::create_directories(root / "tables", ec);
      std::ofstream(root / "tests/b.txt") << "@name B\n@section Specimen\nx\n";
    }
    ~Tree() {
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  };
  static const Tree tree;
  const fs::path& root = tree.root;
  static const char* const kFiles[] = {"tests/a.txt", "index.txt", "systems.txt", "tables/1.txt",
                                       "appendix-a.txt", "appendix-c.txt", "appendix-f.txt", "annotations.txt",
                                       "panels.txt", "bibliography.txt"};
  const fs::path file = root / kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
  fuzz::WriteFile(file, data + 1, size - 1);

  qlx::Diagnostics diag;
  qlx::Content content = qlx::ReadSources(root, diag, nullptr);
  if (diag.errors.empty()) qlx::CompileContent(content);
  std::error_code ec;
  fs::remove(file, ec);
  qlx::DecodeSourceText(std::string(reinterpret_cast<const char*>(data), size), "input", diag);
  return 0;
}
