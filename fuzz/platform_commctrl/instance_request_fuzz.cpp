// Any bytes as a single-instance request line: parsed, and the names it yields used as
// FindWindowW would use them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shell/instance_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  qx::InstanceRequest request;
  if (qx::ParseInstanceRequest(line, &request)) {
    LPCWSTR cls = request.cls.Get();
    LPCWSTR title = request.title.Get();
    // The names come back out as they would go into a new request.
    std::string again = qx::EncodeWindowName(cls) + qx::EncodeWindowName(title);
    (void)again;
  }
  return 0;
}
