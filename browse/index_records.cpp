/*
 * Splits the fixed-layout records of the index databases into header numbers and texts. Each Split
 * function first checks the record is long enough for its big-endian numbers, then reads
 * zero-terminated texts in field order through TextAt, whose shared offset starts each text after
 * the previous one's zero byte. ParseTestNumbers turns a test list into integers, and EntryKind
 * picks a list icon from a test list.
 */
#include "browse/index_records.h"

#include <climits>
#include <cstring>

#include "content/pdb.h"

namespace {
// The zero-terminated text at `at`, bounded by the record; `at` moves past its zero byte.
std::string TextAt(const unsigned char* record, size_t length, size_t* at) {
  // An offset at or past the end gives an empty text and leaves the offset unchanged, so every
  // later field is empty too.
  if (*at >= length) return std::string();
  const void* nul = memchr(record + *at, 0, length - *at);
  // Without a zero byte the text runs to the record's end, and the offset becomes length + 1,
  // which empties the following fields.
  size_t end = nul ? size_t(static_cast<const unsigned char*>(nul) - record) : length;
  std::string text(reinterpret_cast<const char*>(record + *at), end - *at);
  *at = end + 1;
  return text;
}
}  // namespace

bool SplitIndexRecord(const unsigned char* record, size_t length, IndexRecord* out) {
  // The 16 header bytes are own record number, unused, first detail and last detail, each 4 bytes
  // big-endian.
  if (!record || length < 16) return false;
  out->self = BigEndian32At(record);
  out->unused = BigEndian32At(record + 4);
  out->firstDetail = BigEndian32At(record + 8);
  out->lastDetail = BigEndian32At(record + 12);
  size_t at = 16;
  out->name = TextAt(record, length, &at);
  out->tests = TextAt(record, length, &at);
  return true;
}

bool SplitDetailRecord(const unsigned char* record, size_t length, DetailRecord* out) {
  if (!record || length < 8) return false;
  out->self = BigEndian32At(record);
  out->unused = BigEndian32At(record + 4);
  size_t at = 8;
  out->name = TextAt(record, length, &at);
  out->tests = TextAt(record, length, &at);
  return true;
}

bool SplitSystemRecord(const unsigned char* record, size_t length, SystemRecord* out) {
  if (!record || length < 12) return false;
  for (int i = 0; i < 3; i++) out->numbers[i] = BigEndian32At(record + 4 * i);
  size_t at = 12;
  out->name = TextAt(record, length, &at);
  return true;
}

bool SplitTestName(const unsigned char* record, size_t length, uint32_t* testNo, std::string* name) {
  if (!record || length < 4) return false;
  *testNo = BigEndian32At(record);
  size_t at = 4;
  *name = TextAt(record, length, &at);
  return true;
}

std::vector<int> ParseTestNumbers(const std::wstring& list) {
  std::vector<int> numbers;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(L',', start);
    size_t end = comma == std::wstring::npos ? list.size() : comma;
    size_t i = start;
    while (i < end && (list[i] == L' ' || (list[i] >= L'\t' && list[i] <= L'\r'))) i++;
    bool negative = false;
    if (i < end && (list[i] == L'-' || list[i] == L'+')) negative = (list[i++] == L'-');
    long long value = 0;
    for (; i < end && list[i] >= L'0' && list[i] <= L'9'; i++) {
      value = value * 10 + (list[i] - L'0');
      // Clamping at every digit keeps the value from overflowing; a long negative piece becomes
      // -INT_MAX.
      if (value > INT_MAX) value = INT_MAX;
    }
    // A piece without digits still yields a number: "3, x,12" gives 3, 0, 12, and an empty list
    // gives a single 0.
    numbers.push_back(int(negative ? -value : value));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return numbers;
}

int EntryKind(const std::string& tests) {
  if (tests.empty()) return 0;
  // With a comma there is more than one test; a single test has none.
  return tests.find(',') != std::string::npos ? 1 : 2;
}
