// The device code page, UTF-8 and the case fold of names; see text.h.
#include "base/text.h"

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
  if (c >= 0x80 && c < 0xA0) return kHighControls[c - 0x80];
  return wchar_t(c);
}

int WideToCodePage(wchar_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; i++)
    if (kHighControls[i] == c) return 0x80 + i;
  return -1;
}

void CodePageToWideBuffer(wchar_t* dst, const char* src, size_t n) {
  for (size_t i = 0; i < n; i++) dst[i] = CodePageToWide((unsigned char)src[i]);
  dst[n] = 0;
}

std::wstring CodePageToWideString(const char* src) {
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
      if (bad && *bad == std::string::npos) *bad = i;
      b = '?';
    }
    out[i] = char(b);
  }
  return out;
}

namespace {

// Writes `c` as UTF-8 at `p` (room for four bytes) and returns the end; characters that have no
// UTF-8 form (surrogates, beyond U+10FFFF) become U+FFFD.
char* PutUtf8(char* p, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    *p++ = char(c);
  } else if (c < 0x800) {
    *p++ = char(0xC0 | (c >> 6));
    *p++ = char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = char(0xE0 | (c >> 12));
    *p++ = char(0x80 | ((c >> 6) & 0x3F));
    *p++ = char(0x80 | (c & 0x3F));
  } else {
    *p++ = char(0xF0 | (c >> 18));
    *p++ = char(0x80 | ((c >> 12) & 0x3F));
    *p++ = char(0x80 | ((c >> 6) & 0x3F));
    *p++ = char(0x80 | (c & 0x3F));
  }
  return p;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, size_t(PutUtf8(bytes, c) - bytes));
}

void AppendUtf8(std::string& out, std::wstring_view text) {
  // Written in place, not a byte at a time: the content tool converts megabytes of text.
  const size_t start = out.size();
  out.resize(start + text.size() * 4);
  char* p = out.data() + start;
  for (wchar_t c : text) p = PutUtf8(p, char32_t(uint32_t(c)));
  out.resize(size_t(p - out.data()));
}

char32_t NextUtf8(std::string_view s, size_t* at) {
  size_t i = *at;
  const unsigned char lead = (unsigned char)s[i++];
  *at = i;
  if (lead < 0x80) return lead;
  // The second byte's range rules out overlong forms (E0, F0), surrogates (ED) and values
  // beyond U+10FFFF (F4) before the sequence is read any further.
  int need;
  char32_t c;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0xFFFD;
  }
  for (; need > 0; need--) {
    if (i >= s.size()) return 0xFFFD;
    const unsigned char next = (unsigned char)s[i];
    if (next < low || next > high) return 0xFFFD;
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (next & 0x3F);
    *at = ++i;
  }
  return c;
}

std::wstring WideFromUtf8(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out += wchar_t(NextUtf8(s, &i));
  return out;
}

std::string Utf8FromWide(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  AppendUtf8(out, s);
  return out;
}

wchar_t FoldCase(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return wchar_t(c + 32);
  switch (c) {
    case 0x0152: return 0x0153;  // Œ
    case 0x0160: return 0x0161;  // Š
    case 0x017D: return 0x017E;  // Ž
    case 0x0178: return 0x00FF;  // Ÿ
    default: return c;
  }
}

int CompareFolded(std::wstring_view a, std::wstring_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; i++) {
    const wchar_t x = FoldCase(a[i]), y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithFolded(std::wstring_view text, std::wstring_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); i++)
    if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
  return true;
}
