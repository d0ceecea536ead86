// Text as the program and the content tool handle it, the same under any process locale: the
// device code page (Windows-1252), UTF-8, and the one case fold every name comparison uses.
// Record text is 8-bit in the device code page; the user interface works with wide text; narrow
// file paths, the window dump, scripts and the drawing libraries use UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// ---- The device code page ----

// The wide character for one code-page byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value, so every byte
// survives a round trip.
wchar_t CodePageToWide(unsigned char c);

// The code-page byte for a wide character, or -1 when the code page has no place for it.
int WideToCodePage(wchar_t c);

// Widens `n` code-page bytes into `dst`, which has room for n + 1 characters, and stores the
// terminating zero at dst[n]: the replacement for mbstowcs over record text.
void CodePageToWideBuffer(wchar_t* dst, const char* src, size_t n);

// Widens a zero-terminated (or sized) code-page text.
std::wstring CodePageToWideString(const char* src);
std::wstring CodePageToWideString(std::string_view src);

// Narrows wide text to the code page. Characters with no place become '?'; when `bad` is given
// it receives the index of the first such character (or npos when there is none).
std::string WideToCodePageString(std::wstring_view src, size_t* bad = nullptr);

// ---- UTF-8 ----

// Appends the UTF-8 form of one character; a surrogate or a value beyond U+10FFFF is written
// as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
void AppendUtf8(std::string& out, std::wstring_view text);

// The character starting at s[*at], advancing *at past it (*at < s.size() on entry). A
// malformed sequence gives U+FFFD and advances past its longest valid beginning (at least one
// byte): a byte that cannot start a character, a sequence cut short, an overlong form, a
// surrogate or a value beyond U+10FFFF.
char32_t NextUtf8(std::string_view s, size_t* at);

std::wstring WideFromUtf8(std::string_view src);
std::string Utf8FromWide(std::wstring_view src);

// ---- Case ----

// The one case fold of names: A-Z and the capitals of the code page (U+00C0 to U+00DE but
// U+00D7, and Š Œ Ž Ÿ) to their small letters; everything else, ß included, unchanged. The content
// tool sorts the indexes with it, the lookup searches them with it, and list boxes match typed
// prefixes with it, so the three agree.
wchar_t FoldCase(wchar_t c);

// <0, 0 or >0 as `a` sorts before, with or after `b` by folded characters, a prefix first.
int CompareFolded(std::wstring_view a, std::wstring_view b);

// True when `text` begins with `prefix`, folded.
bool StartsWithFolded(std::wstring_view text, std::wstring_view prefix);
