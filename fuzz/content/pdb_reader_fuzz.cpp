// The content database reader over arbitrary files: every record of the file is read, sized,
// decoded and split into the fields of every database layout, through the stream reader and
// the in-memory bounds that qlxpack check and dump use. The kept reader (one for the whole run,
// so that each input is a change of the file it keeps) must give the same count and the same
// bytes for every record as the stream reader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/kept_database.h"
#include "content/pdb.h"
#include "fuzz/harness.h"
#include "tools/qlxpack/layouts.h"

namespace {

std::string TempPath() {
  static std::string path = [] {
    return fuzz::ScratchBase() + "/fuzz_pdb_reader_" + std::to_string(getpid()) + ".pdb";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = TempPath();
  fuzz::WriteFile(path, data, size);

  static KeptDatabase kept;
  FILE* db = PdbOpen(path.c_str());
  KeptDatabase::View view = kept.Open(path.c_str());
  if (db) {
    unsigned count = PdbRecordCount(db);
    if (!view || view.RecordCount() != count) __builtin_trap();
    unsigned last = count + 1 < 64 ? count + 1 : 64;
    for (unsigned n = 0; n <= last; n++) {
      unsigned length = 0;
      unsigned char* record = PdbReadRecord(db, n, &length);
      if (length != PdbRecordSize(db, n) || (record != nullptr) != (length != 0)) __builtin_trap();
      unsigned keptLength = 0;
      unsigned char* keptRecord = view.ReadRecord(n, &keptLength);
      if (keptLength != length || (keptRecord != nullptr) != (record != nullptr) ||
          (record && memcmp(record, keptRecord, length) != 0))
        __builtin_trap();
      PdbFreeRecord(keptRecord);
      if (record) {
        PdbDecodeRecord(record, length);
        std::vector<qlx::Field> fields;
        std::string why;
        for (const qlx::DatabaseLayout& layout : qlx::DatabaseLayouts())
          if (qlx::SplitRecord(layout, record, length, &fields, &why))
            for (const qlx::Field& f : fields) qlx::FindLinkTargets(f.text);
      }
      PdbFreeRecord(record);
    }
    PdbClose(db);
  }
  view.Close();
  remove(path.c_str());
  unsigned count = PdbRecordCountOf(data, size);
  for (unsigned n = 0; n <= count + 1 && n < 64; n++) {
    size_t start = 0, length = 0;
    if (PdbRecordBounds(data, size, n, &start, &length) && (start + length > size || length == 0)) __builtin_trap();
  }
  return 0;
}
