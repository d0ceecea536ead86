// The UTF-8 decoder reads script lines, typed desktop text and requests of other
// programs: any bytes decode without a fault, and what it gives back encodes and decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "platform/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::wstring wide = WideFromUtf8(bytes);
  if (wide.size() > bytes.size()) std::abort();  // never more characters than bytes
  std::string again = Utf8FromWide(wide);
  if (WideFromUtf8(again) != wide) std::abort();
  qx::Json json;
  json.BeginObject();
  json.String("text", wide);
  json.EndObject();
  if (json.Text().empty()) std::abort();
  return 0;
}
