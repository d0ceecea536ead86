// Appendix category, sub-item and single-level records and annotation records over arbitrary
// bytes: the input is one decoded record. Every split must keep its texts inside the record, and
// the texts are widened as the browser widens them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "appendix/records.h"
#include "base/text.h"

namespace {
const unsigned char* g_begin;
size_t g_size;

void Inside(std::string_view text) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (text.empty()) return;
  if (p < g_begin || p + text.size() > g_begin + g_size) abort();
  CodePageToWideString(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_begin = data;
  g_size = size;
  AppendixCategory c;
  if (SplitAppendixCategory(data, size, &c)) Inside(c.name);
  AppendixItem item;
  if (SplitAppendixItem(data, size, &item)) {
    Inside(item.title);
    Inside(item.body);
  }
  AppendixEntry entry;
  if (SplitAppendixEntry(data, size, &entry)) {
    Inside(entry.title);
    Inside(entry.body);
  }
  std::string_view note;
  if (SplitAnnotation(data, size, &note)) Inside(note);
  return 0;
}
