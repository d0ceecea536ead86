// The search index reader on arbitrary queries and arbitrary index files. The first byte picks
// what the rest is:
//   0 to 99    a query (and a scope) run against a small good index
//   100 to 199 changes to the good index's file: pairs of a 16-bit position and a byte xor-ed in
//   200 to 255 a whole index file
// A query never fails on a good index; a changed or foreign file is opened, queried in every
// scope and closed without harm. Snippets and plain text are made from the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/harness.h"
#include "render/index_text.h"
#include "search/query_words.h"
#include "search/search_index.h"
#include "search/snippet.h"

namespace {

// Sample rows, not for clinical use.
const std::string& GoodImage(const std::string& path) {
  static std::string image;
  if (!image.empty()) return image;
  std::vector<search::IndexRow> rows = {
      {search::RowKind::Section, 1, 3, "Glucose, Fasting", "Specimen", "Plasma; keep the sample on ice."},
      {search::RowKind::Section, 1, 13, "Glucose, Fasting", "Interfering Factors", "Caf\xC3\xA9ine and steroids."},
      {search::RowKind::Table, 4, 0, "Fasting rules", "Table 4", "Test Hours Glucose 8"},
      {search::RowKind::Appendix, 2, 'A', "Before the test", "Patient Prep for Tests", "No food after midnight."},
      {search::RowKind::Panel, 1, 0, "Basic Metabolic Panel", "Organ/Disease Panels", "CPT Code = 80048 Serum"},
      {search::RowKind::Bibliography, 3, 0, "Adams, R.", "Bibliography", "Adams, R. (2019). Needles."},
  };
  std::string error;
  if (!search::WriteSearchIndex(path, rows, &error)) abort();
  static const std::string removeAtExit = path;
  atexit([] { unlink(removeAtExit.c_str()); });
  std::ifstream in(path, std::ios::binary);
  image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return image;
}

std::string TempPath(const char* what) {
  return fuzz::ScratchBase() + "/fuzz_search_" + std::to_string(getpid()) + "_" + what + ".db";
}

void QueryAll(search::SearchIndex& index, const std::string& query) {
  for (int s = 0; s < 4; s++) {
    search::SearchScope scope{search::SearchScope::Kind(s), 3 + s};
    index.Query(query, scope, 50);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string goodPath = TempPath("good");
  static const std::string& good = GoodImage(goodPath);
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

  if (data[0] < 100) {
    static search::SearchIndex index;
    if (index.status() != search::IndexStatus::Ready && index.Open(goodPath) != search::IndexStatus::Ready) abort();
    QueryAll(index, rest);
    if (index.status() != search::IndexStatus::Ready) abort();  // a query is never an error
    search::MakeSnippet(rest, search::QueryWords(rest.substr(0, 8)), size_t(data[0] % 20));
    PlainText(rest);
    return 0;
  }

  std::string image = rest;
  if (data[0] < 200) {
    image = good;
    for (size_t i = 0; i + 2 < rest.size(); i += 3) {
      size_t at = (size_t(uint8_t(rest[i])) << 8 | uint8_t(rest[i + 1])) % image.size();
      image[at] = char(image[at] ^ rest[i + 2]);
    }
  }
  static const std::string path = TempPath("input");
  fuzz::WriteFile(path, image.data(), image.size());
  search::SearchIndex index;
  if (index.Open(path) == search::IndexStatus::Ready)
    for (const char* q : {"g", "glucose ice", "80048"}) QueryAll(index, q);  // prefix, words, digits
  unlink(path.c_str());
  return 0;
}
