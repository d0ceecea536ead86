// JPEG decoding through libjpeg, straight into the rows of a DIB section: the library writes each
// row blue, green, red, into its place from the bottom of the bitmap. The library's fatal errors
// come back here through longjmp, so a damaged file yields null and the program carries on; its
// warnings (a file cut short, which the memory data source ends with an end-of-image marker) do
// not stop the decoding.
#include "render/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace {

constexpr int kBytesPerPixel = 3;
constexpr LONG kPixelsPerMeter = 3780;  // 96 dots per inch
// A figure file larger than this is not read (no picture a figure window shows comes near it).
constexpr size_t kMaxFileBytes = size_t(64) << 20;
// Pictures larger than the largest bitmap the platform makes (8192 pixels a side, 16 M pixels)
// are refused from their header, before decoding: a damaged header may claim any size, and the
// decoder first sets up buffers for the whole picture (for a progressive file, all of its
// coefficients: gigabytes for a claim of 64,000 a side).
constexpr JDIMENSION kMaxPictureSide = 8192;
constexpr unsigned long long kMaxPicturePixels = 16ull << 20;

bool PictureTooLarge(const jpeg_decompress_struct& cinfo) {
  return cinfo.image_width > kMaxPictureSide || cinfo.image_height > kMaxPictureSide ||
         (unsigned long long)cinfo.image_width * cinfo.image_height > kMaxPicturePixels;
}

struct DecodeError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void OnFatalError(j_common_ptr cinfo) { longjmp(reinterpret_cast<DecodeError*>(cinfo->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

size_t PaddedRowBytes(int width) { return size_t((width + 3) / 4) * 4 * kBytesPerPixel; }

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
  h.biSizeImage = DWORD(PaddedRowBytes(width)) * DWORD(height);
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

// The whole file at `path` into *bytes; false when it cannot be opened or read, or is larger than
// kMaxFileBytes. The decoder reads from memory: reading from the file, it asked the system for
// more bytes every time the data of a cut or damaged file ran out, up to one read a row.
bool ReadWholeFile(const char* path, std::string* bytes) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  char buf[1 << 14];
  size_t n;
  bool ok = true;
  while (ok && (n = fread(buf, 1, sizeof buf, file)) > 0) {
    if (bytes->size() + n > kMaxFileBytes) ok = false;
    else bytes->append(buf, n);
  }
  ok = ok && !ferror(file);
  fclose(file);
  return ok;
}

}  // namespace

HBITMAP LoadJpegBitmap(const char* path, int* pictureWidth) {
  std::string bytes;
  if (!path || !ReadWholeFile(path, &bytes)) return nullptr;

  jpeg_decompress_struct cinfo;
  memset(&cinfo, 0, sizeof cinfo);
  DecodeError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnFatalError;
  err.mgr.output_message = OnMessage;
  // Everything the error path releases lives in the volatile locals below.
  HBITMAP volatile bitmap = nullptr;
  volatile bool complete = false;
  if (setjmp(err.jump) == 0) {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    if (PictureTooLarge(cinfo)) longjmp(err.jump, 1);
    // Colour pictures (which the library would give as red, green, blue) and grey ones, widened
    // by the library, come out in the bitmap's byte order; every other kind is refused.
    if (cinfo.out_color_space == JCS_RGB || cinfo.jpeg_color_space == JCS_GRAYSCALE)
      cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    int width = int(cinfo.output_width), height = int(cinfo.output_height);
    if (pictureWidth) *pictureWidth = width;
    unsigned char* bits = nullptr;
    if (cinfo.output_components == kBytesPerPixel && cinfo.out_color_space == JCS_EXT_BGR)
      bitmap = CreateFigureSection(width, height, &bits);
    if (bitmap) {
      // Picture row i is bitmap row height - 1 - i. A file cut short still gives every row (the
      // library fills in the rest); rows it would not give stay as the section was created.
      size_t padded = PaddedRowBytes(width);
      while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = bits + (size_t(height) - 1 - cinfo.output_scanline) * padded;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
      }
      complete = true;
      // Every row is in the bitmap: a fault past the last one does not take the picture away.
      jpeg_finish_decompress(&cinfo);
    }
  }
  jpeg_destroy_decompress(&cinfo);
  if (!complete && bitmap) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}
