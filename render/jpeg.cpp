// JPEG decoding through libjpeg. The library's fatal errors come back here through longjmp, so a
// damaged file yields null and the program carries on; its warnings (a file cut short, which the
// standard data source ends with an end-of-image marker) do not stop the decoding.
#include "render/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

constexpr int kBytesPerPixel = 3;
constexpr LONG kPixelsPerMeter = 3780;  // 96 dots per inch

struct DecodeError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void OnFatalError(j_common_ptr cinfo) { longjmp(reinterpret_cast<DecodeError*>(cinfo->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

// The decoded rows, packed RGB, top row first. The increment is the whole picture, so the first
// growth makes room for all of it.
struct GrowableBuffer {
  size_t capacity = 0;
  size_t increment = 0;
  size_t used = 0;
  unsigned char* data = nullptr;
};

bool Append(GrowableBuffer* b, const unsigned char* bytes, size_t n) {
  while (b->capacity < b->used + n) {
    size_t size = b->capacity + b->increment;
    auto* grown = static_cast<unsigned char*>(malloc(size));
    if (!grown) return false;
    if (b->used) memcpy(grown, b->data, b->used);
    free(b->data);
    b->data = grown;
    b->capacity = size;
  }
  memcpy(b->data + b->used, bytes, n);
  b->used += n;
  return true;
}

// A 24-bit bottom-up DIB section of the picture's width rounded up to a multiple of 4.
HBITMAP CreateFigureSection(int width, int height, unsigned char** bits) {
  LONG paddedWidth = ((width + 3) / 4) * 4;
  BITMAPINFO info = {};
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = paddedWidth;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = DWORD(paddedWidth) * DWORD(height) * kBytesPerPixel;
  h.biXPelsPerMeter = kPixelsPerMeter;
  h.biYPelsPerMeter = kPixelsPerMeter;
  HDC screen = GetDC(nullptr);
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (bitmap && !pixels) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  *bits = static_cast<unsigned char*>(pixels);
  return bitmap;
}

// Copies the rows collected so far into the section: source row i becomes bitmap row
// height - 1 - i, red and blue swapped. Rows never collected are left as they are.
void CopyRows(const GrowableBuffer& rgb, int width, int height, unsigned char* bits) {
  size_t rowBytes = size_t(width) * kBytesPerPixel;
  size_t paddedRow = size_t((width + 3) / 4) * 4 * kBytesPerPixel;
  size_t rows = rowBytes ? rgb.used / rowBytes : 0;
  for (size_t i = 0; i < rows && i < size_t(height); i++) {
    const unsigned char* s = rgb.data + i * rowBytes;
    unsigned char* d = bits + (size_t(height) - 1 - i) * paddedRow;
    for (int x = 0; x < width; x++, s += 3, d += 3) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  }
}

}  // namespace

HBITMAP LoadJpegBitmap(const char* path) {
  if (!path) return nullptr;
  FILE* file = fopen(path, "rb");
  if (!file) return nullptr;

  jpeg_decompress_struct cinfo;
  memset(&cinfo, 0, sizeof cinfo);
  DecodeError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnFatalError;
  err.mgr.output_message = OnMessage;
  // Everything the error path releases lives in the volatile locals below.
  HBITMAP volatile bitmap = nullptr;
  GrowableBuffer rgb;
  unsigned char* volatile rows = nullptr;
  volatile bool complete = false;
  if (setjmp(err.jump) == 0) {
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // Grey pictures are widened to colour by the library; every other kind but colour is refused.
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int width = int(cinfo.output_width), height = int(cinfo.output_height);
    unsigned char* bits = nullptr;
    if (cinfo.output_components == kBytesPerPixel && cinfo.out_color_space == JCS_RGB)
      bitmap = CreateFigureSection(width, height, &bits);
    if (bitmap) {
      size_t stride = size_t(width) * kBytesPerPixel;
      JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                  JDIMENSION(stride), 1);
      rgb.increment = stride * size_t(height);
      rgb.data = static_cast<unsigned char*>(malloc(0));
      rows = rgb.data;
      bool grown = true;
      while (grown && cinfo.output_scanline < cinfo.output_height) {
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
        grown = Append(&rgb, row[0], stride);
        rows = rgb.data;
      }
      // Memory for the rows could not be had: no picture.
      if (grown) {
        CopyRows(rgb, width, height, bits);
        complete = true;
        // Every row is in the bitmap: a fault past the last one does not take the picture away.
        jpeg_finish_decompress(&cinfo);
      }
    }
  }
  jpeg_destroy_decompress(&cinfo);
  fclose(file);
  free(rows);
  if (!complete && bitmap) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}
