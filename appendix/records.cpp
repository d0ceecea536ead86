// Record layouts of the appendix and annotation databases.
#include "appendix/records.h"

#include <cstring>

#include "content/pdb.h"

namespace {
// The text starting at `*at`, up to its NUL or the end of the record; `*at` moves past the NUL.
std::string_view TakeText(const unsigned char* record, size_t length, size_t* at) {
  if (*at >= length) return {};
  const char* start = reinterpret_cast<const char*>(record) + *at;
  size_t room = length - *at;
  const void* nul = memchr(start, 0, room);
  // Without a NUL, the text runs to the end of the record and `*at` stops at `length`, so every
  // later text is empty.
  size_t n = nul ? size_t(static_cast<const char*>(nul) - start) : room;
  *at += nul ? n + 1 : n;
  return {start, n};
}
}  // namespace

bool SplitAppendixCategory(const unsigned char* record, size_t length, AppendixCategory* out) {
  // The first 12 bytes are three big-endian numbers. A name missing after them comes out empty
  // rather than failing the split.
  if (!record || length < 12) return false;
  out->number = BigEndian32At(record);
  out->first = BigEndian32At(record + 4);
  out->last = BigEndian32At(record + 8);
  size_t at = 12;
  out->name = TakeText(record, length, &at);
  return true;
}

bool SplitAppendixItem(const unsigned char* record, size_t length, AppendixItem* out) {
  // Eight bytes hold target and number; the title and body follow, each possibly empty.
  if (!record || length < 8) return false;
  out->target = BigEndian32At(record);
  out->number = BigEndian32At(record + 4);
  size_t at = 8;
  out->title = TakeText(record, length, &at);
  out->body = TakeText(record, length, &at);
  return true;
}

bool SplitAppendixEntry(const unsigned char* record, size_t length, AppendixEntry* out) {
  // Only the four-byte number is required; a record of exactly 4 bytes gives an empty title and
  // body.
  if (!record || length < 4) return false;
  out->number = BigEndian32At(record);
  size_t at = 4;
  out->title = TakeText(record, length, &at);
  out->body = TakeText(record, length, &at);
  return true;
}

bool SplitAnnotation(const unsigned char* record, size_t length, std::string_view* text) {
  if (!record || length < 4) return false;
  // The first four bytes are skipped without being read; only the text after them is returned.
  size_t at = 4;
  *text = TakeText(record, length, &at);
  return true;
}
