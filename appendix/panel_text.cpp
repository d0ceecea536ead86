// Panel records and the panel text.
#include "appendix/panel_text.h"

#include <climits>

#include "content/pdb.h"

namespace {
// The next zero-terminated text from `at`; moves `at` past its terminator.
std::string NextText(const unsigned char* record, size_t length, size_t* at) {
  size_t start = *at;
  while (*at < length && record[*at] != 0) ++*at;
  std::string text(reinterpret_cast<const char*>(record) + start, *at - start);
  // Steps past the terminator only when one was found, so `*at` never goes beyond `length` and
  // later texts come out empty.
  if (*at < length) ++*at;
  return text;
}

// Reads the way the standard conversion does: blanks (space and tab through CR) are skipped, then
// one sign, then digits, and any other character stops it. For example, " -12x" gives -12 and
// "abc" gives 0.
int StandardDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) i++;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    value = value * 10 + (text[i] - '0');
    // The magnitude is capped at one past INT_MAX, so a long run of digits cannot overflow and a
    // negative value can still reach INT_MIN.
    if (value > -(long long)INT_MIN) value = -(long long)INT_MIN;
  }
  if (negative) value = -value;
  // A positive value that hit the cap is cut back to INT_MAX, so "99999999999" gives INT_MAX and
  // "-99999999999" gives INT_MIN.
  if (value > INT_MAX) value = INT_MAX;
  return int(value);
}
}  // namespace

bool ReadPanelRecord(FILE* db, int n, PanelRecord* out) {
  *out = PanelRecord{};
  if (!db || n <= 0) return false;
  unsigned length = 0;
  unsigned char* record = PdbReadRecord(db, unsigned(n), &length);
  if (!record) return false;
  PdbDecodeRecord(record, length);
  bool ok = SplitPanelRecord(record, length, out);
  // NextText copies each text into a std::string, so the record buffer can be freed before the
  // result is returned.
  PdbFreeRecord(record);
  return ok;
}

bool SplitPanelRecord(const unsigned char* record, size_t length, PanelRecord* out) {
  *out = PanelRecord{};
  if (!record || length < 4) return false;
  out->number = BigEndian32At(record);
  size_t at = 4;
  out->name = NextText(record, length, &at);
  out->cpt = NextText(record, length, &at);
  out->specimen = NextText(record, length, &at);
  out->numbers = NextText(record, length, &at);
  return true;
}

std::vector<int> PanelNumbers(std::string_view list) {
  std::vector<int> numbers;
  size_t open = list.find('~');
  while (open != std::string_view::npos) {
    size_t close = list.find('~', open + 1);
    if (close == std::string_view::npos) break;
    numbers.push_back(StandardDecimal(list.substr(open + 1, close - open - 1)));
    // The closing '~' of one number opens the next, so "~5~7~" yields 5 and then 7.
    open = close;
  }
  return numbers;
}

std::string PanelText(const PanelRecord& panel, const PanelReader& readIncluded) {
  std::vector<int> numbers = PanelNumbers(panel.numbers);
  std::string text = panel.name + "\r\nCPT Code = " + panel.cpt;
  // An empty list takes the long form with no included lines.
  if (numbers.size() == 1) return text;
  text += "\r\nSpecimen is " + panel.specimen + "\r\n\r\nThis panel includes:\r\n";
  // Starts at 1 because the list's first number takes no part in the text.
  for (size_t i = 1; i < numbers.size(); i++) {
    PanelRecord test;
    if (readIncluded && readIncluded(numbers[i], &test))
      text += test.name + " [" + test.cpt + "]\r\n";
    else
      text += "Test " + std::to_string(numbers[i]) + " (not available)\r\n";
  }
  return text;
}
