// qlxpack: the content toolchain. Builds a content folder from the hand-editable sources,
// dumps database records split into their fields, checks a content folder's cross-references,
// and writes full-size synthetic content.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/pdb.h"
#include "tools/qlxpack/check.h"
#include "tools/qlxpack/compile.h"
#include "render/index_text.h"
#include "tools/qlxpack/layouts.h"
#include "tools/qlxpack/source.h"
#include "tools/qlxpack/synth.h"
#include "tools/qlxpack/template.h"
#include "qlx_version.h"

namespace fs = std::filesystem;
using namespace qlx;

namespace {

// One usage line per command. Usage prints it on stderr and Help on stdout.
const char kUsage[] =
    "Usage: qlxpack build SRC OUT\n"
    "  or:  qlxpack dump FILE.pdb [N...]\n"
    "  or:  qlxpack check DIR\n"
    "  or:  qlxpack synth OUT [--seed N]\n"
    "  or:  qlxpack index DIR\n"
    "  or:  qlxpack new test KEY \"NAME\"\n";

// Exit status 2 marks a bad command line, kept apart from status 1 for a command that failed.
int Usage() {
  fputs(kUsage, stderr);
  fputs("Try 'qlxpack --help' for more information.\n", stderr);
  return 2;
}

int Help() {
  fputs(kUsage, stdout);
  fputs("Builds and checks the content folder that quellix reads.\n"
        "\n"
        "Commands:\n"
        "  build SRC OUT           compile the sources in SRC into the content folder OUT\n"
        "  dump FILE.pdb [N...]    print records (all, or record N...) split into fields\n"
        "  check DIR               verify a content folder's cross-references\n"
        "  synth OUT [--seed N]    write full-size synthetic content into OUT\n"
        "  index DIR               build the search index of the content folder DIR\n"
        "  new test KEY \"NAME\"     write tests/KEY.txt, a new test with every heading\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and end\n"
        "  --version      show the name and version and end\n"
        "\n"
        "SRC is a folder of hand-editable sources (tests/, tables/, index.txt, systems.txt, the\n"
        "appendices, panels.txt, bibliography.txt, images/); docs/content-source.md describes\n"
        "them. Run new test in SRC. A build that finds an error reports it as FILE:LINE\n"
        "(FILE:LINE:COLUMN where the column matters) and writes nothing. The state files of an\n"
        "existing content folder (Navigation.txt, History.txt, Preference.txt, Dispref.001) are\n"
        "kept.\n",
        stdout);
  return 0;
}

// Prints the report; true when there are no errors.
bool Report(const CheckReport& r, const std::string& where) {
  // Warnings come first, then errors, all on stderr and prefixed with where. Only errors decide
  // the result.
  for (const std::string& w : r.warnings) fprintf(stderr, "%s: warning: %s\n", where.c_str(), w.c_str());
  for (const std::string& e : r.errors) fprintf(stderr, "%s: %s\n", where.c_str(), e.c_str());
  return r.errors.empty();
}

// Writes the search index of the content folder `dir` from its databases: their texts are made
// on one thread while another indexes them. Gives the number of rows in *rows.
bool BuildSearchIndex(const fs::path& dir, std::string* error, size_t* rows = nullptr) {
  // The folder is given with a trailing '/' appended to its path.
  ContentRecords content(dir.string() + "/");
  size_t made = 0;
  bool ok = search::WriteSearchIndex(
      (dir / search::kSearchIndexFile).string(),
      [&](const search::RowSink& sink) {
        // Each row is counted before it is moved into the sink, so *rows holds the number handed
        // over even when writing fails.
        ForEachIndexRow(content, [&](search::IndexRow&& row) {
          made++;
          sink(std::move(row));
        });
      },
      error);
  if (rows) *rows = made;
  return ok;
}

// Writes the databases and figures into the staging folder and checks the result there.
bool FillAndCheck(const fs::path& stage, const std::vector<Database>& dbs,
                  const std::function<bool(const fs::path&, std::string*)>& figures, const std::string& where,
                  std::string* error) {
  // Steps in order: write the databases, copy the figures, check the staged folder, then build the
  // search index. The first false ends the fill, and InstallContentFolder then leaves out as it
  // was.
  if (!WriteDatabases(dbs, stage, error)) return false;
  if (!figures(stage / "images", error)) return false;
  CheckReport report = CheckContentFolder(stage);
  if (!Report(report, where)) {
    *error = std::to_string(report.errors.size()) + " broken references in the compiled content";
    return false;
  }
  return BuildSearchIndex(stage, error);
}

// Reads and resolves the sources, compiles them, and installs the result through a staging folder.
// Notes and errors are printed first.
int Build(const fs::path& src, const fs::path& out) {
  Diagnostics diag;
  std::vector<fs::path> figures;
  Content content = ReadSources(src, diag, &figures);
  for (const std::string& n : diag.notes) fprintf(stderr, "qlxpack: note: %s\n", n.c_str());
  for (const std::string& e : diag.errors) fprintf(stderr, "%s\n", e.c_str());
  // Any source error stops the build before compiling, so the partial Content of a failed read is
  // never written.
  if (!diag.errors.empty()) {
    fprintf(stderr, "qlxpack: %zu error(s); nothing written\n", diag.errors.size());
    return 1;
  }
  std::vector<Database> dbs = CompileContent(content);
  // Copies the .jpg files found in SRC/images into the stage's images folder. With no figures,
  // that folder is not made at all.
  auto copyFigures = [&](const fs::path& dir, std::string* error) {
    std::error_code ec;
    if (figures.empty()) return true;
    fs::create_directories(dir, ec);
    for (const fs::path& f : figures) {
      // One error_code serves every copy. It is tested after each one, so the message names the
      // first file that failed.
      fs::copy_file(f, dir / f.filename(), fs::copy_options::overwrite_existing, ec);
      if (ec) {
        *error = f.string() + ": " + ec.message();
        return false;
      }
    }
    return true;
  };
  std::string error;
  bool ok = InstallContentFolder(
      out, [&](const fs::path& stage, std::string* err) { return FillAndCheck(stage, dbs, copyFigures, out.string(), err); },
      &error);
  if (!ok) {
    fprintf(stderr, "qlxpack: %s; nothing written\n", error.c_str());
    return 1;
  }
  printf("qlxpack: built %s: %zu tests, %zu Main Index entries, %zu tables, %zu figures\n", out.string().c_str(),
         content.tests.size(), content.mainIndex.size(), content.tables.size(), figures.size());
  return 0;
}

// Follows the same install path as Build. The content comes from SynthContent and the figures from
// SynthFigures, both driven by the same seed.
int Synth(const fs::path& out, uint64_t seed) {
  Content content = SynthContent(seed);
  std::vector<Database> dbs = CompileContent(content);
  std::string error;
  bool ok = InstallContentFolder(
      out,
      [&](const fs::path& stage, std::string* err) {
        return FillAndCheck(stage, dbs, [&](const fs::path& dir, std::string* e) { return SynthFigures(dir, seed, e); },
                            out.string(), err);
      },
      &error);
  if (!ok) {
    fprintf(stderr, "qlxpack: %s; nothing written\n", error.c_str());
    return 1;
  }
  printf("qlxpack: synthesised %s (seed %llu): %zu tests, %zu Main Index entries, %zu tables\n", out.string().c_str(),
         (unsigned long long)seed, content.tests.size(), content.mainIndex.size(), content.tables.size());
  return 0;
}

int Check(const fs::path& dir) {
  std::error_code ec;
  // is_directory with an error_code does not throw; an unreadable path just counts as no folder.
  if (!fs::is_directory(dir, ec)) {
    fprintf(stderr, "qlxpack: %s: no such folder\n", dir.string().c_str());
    return 1;
  }
  CheckReport report = CheckContentFolder(dir);
  bool ok = Report(report, dir.string());
  // One line that sums it up, last.
  std::FILE* out = ok ? stdout : stderr;
  // Flushing stderr before the summary keeps the warning and error lines ahead of it when both
  // streams go to one terminal.
  fflush(stderr);
  fprintf(out, "qlxpack: %s: %zu error(s), %zu warning(s)%s\n", dir.string().c_str(), report.errors.size(),
          report.warnings.size(), ok ? "; no broken references" : "");
  return ok ? 0 : 1;
}

int Index(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fprintf(stderr, "qlxpack: %s: no such folder\n", dir.string().c_str());
    return 1;
  }
  // Only QLXest.pdb is tested for; any other database that is absent is left to the index builder.
  if (!fs::exists(dir / "QLXest.pdb", ec)) {
    fprintf(stderr, "qlxpack: %s: not a content folder (it has no QLXest.pdb)\n", dir.string().c_str());
    return 1;
  }
  std::string error;
  size_t rows = 0;
  if (!BuildSearchIndex(dir, &error, &rows)) {
    fprintf(stderr, "qlxpack: %s\n", error.c_str());
    return 1;
  }
  printf("qlxpack: indexed %s: %zu rows\n", dir.string().c_str(), rows);
  return 0;
}

// Prints record n, counted from 1. It uses the fields of the layout when the database is known,
// and otherwise each zero-ended text.
void DumpRecord(const DatabaseLayout* layout, const std::string& image, unsigned n) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(image.data());
  size_t start = 0, length = 0;
  bool broken = false;
  if (!PdbRecordBounds(bytes, image.size(), n, &start, &length, &broken)) {
    printf("record %u: %s\n", n, broken ? "cannot be read (empty, or bounds outside the file or out of order)" : "no such record");
    return;
  }
  // Works on a copy because PdbDecodeRecord changes the bytes in place, and image is read again
  // for the next record.
  std::string record = image.substr(start, length);
  unsigned char* r = reinterpret_cast<unsigned char*>(record.data());
  PdbDecodeRecord(r, unsigned(length));
  printf("record %u (%zu bytes)\n", n, length);
  if (!layout) {  // unknown database: its texts, split at the zero bytes
    size_t at = 0, i = 1;
    while (at < length) {
      size_t end = record.find('\0', at);
      // A last text with no zero runs to the end of the record. at = end + 1 then exceeds length
      // and ends the loop.
      if (end == std::string::npos) end = length;
      printf("  text %zu: \"%s\"\n", i++, Printable(record.substr(at, end - at)).c_str());
      at = end + 1;
    }
    return;
  }
  std::vector<Field> fields;
  std::string why;
  // The fields split before a failure are still printed, followed by the reason.
  bool ok = SplitRecord(*layout, r, length, &fields, &why);
  for (size_t i = 0; i < fields.size(); i++) {
    if (fields[i].kind == FieldKind::Number) printf("  %s: %u\n", layout->fields[i].name, fields[i].number);
    else printf("  %s: \"%s\"\n", layout->fields[i].name, Printable(fields[i].text).c_str());
  }
  if (!ok) printf("  (broken: %s)\n", why.c_str());
}

int Dump(const fs::path& file, const std::vector<unsigned>& numbers) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fprintf(stderr, "qlxpack: %s: cannot be opened\n", file.string().c_str());
    return 1;
  }
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const DatabaseLayout* layout = FindLayout(file.filename().string());
  unsigned count = PdbRecordCountOf(reinterpret_cast<const unsigned char*>(image.data()), image.size());
  printf("%s: %s, %u records\n", file.filename().string().c_str(), layout ? layout->description : "unknown database", count);
  // Without numbers, every record from 1 to count is dumped. Listed numbers are dumped in the
  // order given, repeats included, and PdbRecordBounds rejects those that do not exist.
  if (numbers.empty())
    for (unsigned n = 1; n <= count; n++) DumpRecord(layout, image, n);
  for (unsigned n : numbers) DumpRecord(layout, image, n);
  return 0;
}

int NewTest(const std::string& key, const std::string& name) {
  fs::path written;
  std::string error;
  // An empty base path is passed; the help text tells users to run this command inside SRC.
  if (!WriteTestTemplate(fs::path(), key, name, &written, &error)) {
    fprintf(stderr, "qlxpack: %s\n", error.c_str());
    return 1;
  }
  printf("qlxpack: wrote %s; fill in its sections, add it to index.txt (NAME | %s), then run:\n"
         "  qlxpack build SRC OUT\n",
         written.lexically_normal().string().c_str(), key.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string verb = argv[1];
  // --help, -h and --version are honoured only as the sole argument; any extra argument leads to
  // Usage.
  if (argc == 2 && (verb == "--help" || verb == "-h")) return Help();
  if (argc == 2 && verb == "--version") {
    printf("qlxpack %s\n", QLX_VERSION);
    return 0;
  }
  if (verb == "build" && argc == 4) return Build(argv[2], argv[3]);
  if (verb == "check" && argc == 3) return Check(argv[2]);
  if (verb == "new" && argc == 5 && !strcmp(argv[2], "test")) return NewTest(argv[3], argv[4]);
  if (verb == "index" && argc == 3) return Index(argv[2]);
  // Accepts "synth OUT" or "synth OUT --seed N"; --seed must come right after OUT.
  if (verb == "synth" && (argc == 3 || (argc == 5 && !strcmp(argv[3], "--seed")))) {
    uint64_t seed = 4711;
    if (argc == 5) {
      char* end = nullptr;
      seed = strtoull(argv[4], &end, 10);
      // Rejects an empty seed or trailing characters, as in "12x".
      if (!*argv[4] || *end) return Usage();
    }
    return Synth(argv[2], seed);
  }
  if (verb == "dump" && argc >= 3) {
    std::vector<unsigned> numbers;
    for (int i = 3; i < argc; i++) {
      char* end = nullptr;
      unsigned long n = strtoul(argv[i], &end, 10);
      // Each record number must be all digits and fit in 32 bits; otherwise the usage text is
      // shown.
      if (!*argv[i] || *end || n > 0xFFFFFFFFul) return Usage();
      numbers.push_back(unsigned(n));
    }
    return Dump(argv[2], numbers);
  }
  return Usage();
}
