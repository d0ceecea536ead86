// The inline markup of record text: "<fg>", "<ch>" (special characters), "<sub>", "<sup>".
// In plain-text places the tags are stripped; in pages for the HTML view "<fg>" becomes a font
// element. Both helpers map the first character after every opening tag they process through
// the special-character table, pair each opening tag with the first closing tag after it, leave
// a closing tag without an opening tag in place, and remove (or replace) an opening tag even
// when no closing tag follows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The font element that FontMarkupPair puts in place of an opening and a closing tag.
constexpr wchar_t kMarkupFontOpen[] = L"<font size=3 face=\"Palatino Linotype\">";
constexpr wchar_t kMarkupFontClose[] = L"</font>";

// The special character for a code letter: a α, b β, g γ, d δ, m μ, e é, o ö, A Å; any other
// character comes back unchanged.
wchar_t MapSpecialChar(wchar_t c);

// Removes every occurrence of the pair from `text` in place; the text never grows.
void StripMarkupPair(wchar_t* text, const wchar_t* open, const wchar_t* close);
void StripMarkupPair(std::wstring& text, const wchar_t* open, const wchar_t* close);
// The same, one opening tag at a time, each round on the whole rest of the text: the definition
// StripMarkupPair is checked against. Its time grows with the square of the text's length.
void StripMarkupPairStepByStep(std::wstring& text, const wchar_t* open, const wchar_t* close);

// Replaces each opening tag by kMarkupFontOpen and the closing tag after it by kMarkupFontClose.
// The string form grows as needed, for any number of pairs. The buffer form converts in place
// when the result fits in `capacity` characters (terminator included) and returns true;
// otherwise it leaves the text unchanged and returns false.
void FontMarkupPair(std::wstring& text, const wchar_t* open, const wchar_t* close);
bool FontMarkupPair(wchar_t* text, size_t capacity, const wchar_t* open, const wchar_t* close);
// The same, one opening tag at a time, each round on the whole rest of the text: the definition
// FontMarkupPair is checked against. Its time grows with the square of the text's length.
void FontMarkupPairStepByStep(std::wstring& text, const wchar_t* open, const wchar_t* close);

// Plain text for an HTML page: the characters markup would take (&, <, >) as references.
std::wstring EscapedHtml(std::wstring_view text);
