// Windows-1252 and UTF-8 tables and converters; see codepage.h.
#include "content/codepage.h"

#include <cstdint>

namespace {

// 0x80..0x9F of the code page; the rest of 0xA0..0xFF is Latin-1 and maps to itself.
constexpr wchar_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

wchar_t CodePageToWide(unsigned char c) {
  // Only 0x80..0x9F go through the table, indexed from 0x80; every other byte keeps its value as
  // the character.
  if (c >= 0x80 && c < 0xA0) return kHighControls[c - 0x80];
  return wchar_t(c);
}

int WideToCodePage(wchar_t c) {
  // ASCII and 0xA0..0xFF map to themselves; anything else is found by a linear search of the 32
  // table entries.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; i++)
    if (kHighControls[i] == c) return 0x80 + i;
  return -1;
}

void CodePageToWideBuffer(wchar_t* dst, const char* src, size_t n) {
  // Exactly n bytes are widened, zeros in src included, so dst must hold n + 1 characters.
  for (size_t i = 0; i < n; i++) dst[i] = CodePageToWide((unsigned char)src[i]);
  dst[n] = 0;
}

std::wstring CodePageToWideString(const char* src) {
  // A null pointer gives an empty string.
  return src ? CodePageToWideString(std::string_view(src)) : std::wstring();
}

std::wstring CodePageToWideString(std::string_view src) {
  std::wstring out(src.size(), L'\0');
  for (size_t i = 0; i < src.size(); i++) out[i] = CodePageToWide((unsigned char)src[i]);
  return out;
}

std::string WideToCodePageString(std::wstring_view src, size_t* bad) {
  std::string out(src.size(), '\0');
  if (bad) *bad = std::string::npos;
  for (size_t i = 0; i < src.size(); i++) {
    int b = WideToCodePage(src[i]);
    if (b < 0) {
      // Only the first unmappable index is kept; later ones still become '?'.
      if (bad && *bad == std::string::npos) *bad = i;
      b = '?';
    }
    out[i] = char(b);
  }
  return out;
}

std::wstring WideFromUtf8(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) { out.push_back(wchar_t(c)); i++; continue; }
    // Bytes 0x80..0xC1 (continuation bytes and overlong two-byte leads) get -1. 0xF5..0xFF fall
    // into the 2 branch but are caught by the c > 0xF4 test below.
    int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (extra < 0 || c > 0xF4) { out.push_back(0xFFFD); i++; continue; }
    // 0x3F >> extra keeps the lead byte's payload bits. For C3 A9, 0x03 << 6 | 0x29 gives 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    size_t j = 1;
    for (; j <= size_t(extra); j++) {
      if (i + j >= s.size() || ((unsigned char)s[i + j] & 0xC0) != 0x80) break;
      cp = (cp << 6) | ((unsigned char)s[i + j] & 0x3F);
    }
    // A short or broken sequence yields one U+FFFD and skips only the lead and its valid
    // continuations, so the offending byte is examined again as a new lead.
    if (j <= size_t(extra)) { out.push_back(0xFFFD); i += j; continue; }
    // Two-byte overlongs were already excluded by the 0xC2 lower bound on leads.
    bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    out.push_back(wchar_t(cp));
    i += size_t(extra) + 1;
  }
  return out;
}

std::string Utf8FromWide(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t wc : s) {
    uint32_t cp = uint32_t(wc);
    // Values beyond Unicode and any unit in the surrogate range are written as U+FFFD, the bytes
    // EF BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      // U+00E9 becomes 0xC0 | 0x03 and 0x80 | 0x29, that is C3 A9.
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}
