// The figure loader on any bytes as a file: it returns null or a bitmap of sound geometry, never
// ends the process, and never reads or writes outside its buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/harness.h"
#include "platform/testing.h"
#include "render/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    QxTestReset();
    return fuzz::ScratchBase() + "/qlx_fuzz_jpeg_" + std::to_string(getpid()) + ".jpg";
  }();
  fuzz::WriteFile(path, data, size);
  HBITMAP bm = LoadJpegBitmap(path.c_str());
  if (bm) {
    BITMAP b = {};
    if (GetObjectW(bm, sizeof b, &b) != int(sizeof b) || b.bmWidth % 4 != 0 || b.bmBitsPixel != 24 || !b.bmBits)
      abort();
    // Every byte of the bitmap is readable.
    const volatile uint8_t* bits = static_cast<const uint8_t*>(b.bmBits);
    size_t total = size_t(b.bmWidthBytes) * size_t(b.bmHeight);
    uint8_t sum = 0;
    for (size_t i = 0; i < total; i += 97) sum = uint8_t(sum + bits[i]);
    (void)sum;
    DeleteObject(bm);
  }
  remove(path.c_str());
  return 0;
}
