// The device code page (Windows-1252) and UTF-8, converted by our own tables so the program
// behaves the same under any process locale. Record text is 8-bit in the device code page; the
// user interface works with wide text; narrow file paths are UTF-8, the file system's encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// UTF-8 <-> wide, independent of the locale. Invalid UTF-8 sequences decode to U+FFFD; wide
// characters outside Unicode encode as U+FFFD.
std::wstring WideFromUtf8(std::string_view src);
std::string Utf8FromWide(std::wstring_view src);
