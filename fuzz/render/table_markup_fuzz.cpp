// The table markup converter on any record text: it ends, reads nothing outside the text, and
// always closes the table; the caption comes only from a text that has "<L>".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "render/table_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::wstring text = CodePageToWideString(std::string_view(bytes).substr(0, bytes.find('\0')));
  TablePage p = ConvertTableMarkup(text);
  if (p.page.find(L"</table></body></html>") == std::wstring::npos) abort();
  if (p.hasCaption != (text.find(L"<L>") != std::wstring::npos)) abort();
  if (!p.hasCaption && !p.caption.empty()) abort();
  return 0;
}
