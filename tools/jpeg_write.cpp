// JPEG writing through libjpeg, with an error handler that returns instead of ending the process.
#include "tools/jpeg_write.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// The libjpeg error manager must stay the first member: libjpeg hands back only the `err` pointer,
// and OnJpegError casts it to the whole struct to reach the jump buffer.
struct WriteError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// Stands in for libjpeg's error_exit, which must not return, by jumping back to the setjmp in
// WriteJpegRgb so that the call can clean up and return false.
void OnJpegError(j_common_ptr cinfo) {
  WriteError* err = reinterpret_cast<WriteError*>(cinfo->err);
  longjmp(err->jump, 1);
}

// Drops warnings and trace messages so nothing is printed.
void OnJpegMessage(j_common_ptr) {}

}  // namespace

bool WriteJpegRgb(const char* path, int w, int h, const uint8_t* rgb, int quality) {
  if (!path || !rgb || w <= 0 || h <= 0 || w > 65500 || h > 65500) return false;
  // Declared volatile so its value stays reliable when longjmp returns into this frame.
  FILE* volatile out = fopen(path, "wb");
  if (!out) return false;
  jpeg_compress_struct cinfo;
  WriteError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = OnJpegMessage;
  // A nonzero return means OnJpegError jumped here, so the partly written file is closed and
  // deleted.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    fclose(out);
    remove(path);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Clamps the quality into 1..100: 0 becomes 1 and 250 becomes 100.
  jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * size_t(w) * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // A stream error or a failing fclose also removes the file, so no partial JPEG remains.
  bool ok = !ferror(out);
  if (fclose(out) != 0) ok = false;
  if (!ok) remove(path);
  return ok;
}
