// The inline markup helpers on arbitrary text and tags. The first bytes choose the tag pair
// (one of the real pairs, or tags cut from the input); the rest is record text in the device
// code page. The stripped text never grows, short texts are stripped and converted to the font
// form as the step-by-step forms do it, and the buffer forms agree with the string forms.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/text.h"
#include "render/markup.h"

// The longest text the strip and font forms are compared with their step-by-step definitions on.
constexpr size_t kStepByStepLength = 512;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const wchar_t* const kPairs[][2] = {
      {L"<fg>", L"</fg>"}, {L"<ch>", L"</ch>"}, {L"<sub>", L"</sub>"}, {L"<sup>", L"</sup>"}};
  std::wstring open, close;
  size_t at = 1;
  if (data[0] < 200) {
    open = kPairs[data[0] % 4][0];
    close = kPairs[data[0] % 4][1];
  } else if (size >= 3) {
    size_t a = data[1] % 6, b = data[2] % 6;
    at = 3;
    std::wstring rest = CodePageToWideString(std::string(reinterpret_cast<const char*>(data + at), size - at));
    open = rest.substr(0, a);
    close = rest.substr(a < rest.size() ? a : rest.size(), b);
  }
  std::wstring text = CodePageToWideString(std::string(reinterpret_cast<const char*>(data + at), size - at));
  text = text.c_str();  // record text ends at its first zero

  std::wstring stripped = text;
  StripMarkupPair(stripped, open.c_str(), close.c_str());
  if (stripped.size() > text.size()) __builtin_trap();
  // The one-pass strip gives what its step-by-step definition gives; the definition's time grows
  // with the square of the length, so only short texts are compared.
  if (text.size() <= kStepByStepLength) {
    std::wstring expected = text;
    StripMarkupPairStepByStep(expected, open.c_str(), close.c_str());
    if (stripped != expected) __builtin_trap();
  }
  std::wstring buffer = text;
  StripMarkupPair(buffer.data(), open.c_str(), close.c_str());
  if (std::wstring(buffer.c_str()) != stripped) __builtin_trap();

  std::wstring font = text;
  FontMarkupPair(font, open.c_str(), close.c_str());
  std::wstring room(font.size() + 1, L'\0');
  std::copy(text.begin(), text.end(), room.begin());
  if (!FontMarkupPair(room.data(), room.size(), open.c_str(), close.c_str()) || std::wstring(room.c_str()) != font)
    __builtin_trap();
  // The font form likewise (its one pass serves the tags that cannot meet the font elements).
  if (text.size() <= kStepByStepLength) {
    std::wstring expected = text;
    FontMarkupPairStepByStep(expected, open.c_str(), close.c_str());
    if (font != expected) __builtin_trap();
  }
  return 0;
}
