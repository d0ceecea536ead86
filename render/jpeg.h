// Figures: a JPEG file of the content folder decoded into a bitmap the HTML view can show.
#pragma once

#include "platform/win.h"

// Decodes the JPEG file at `path` (a full path) into a bottom-up 24-bit DIB section, pixels
// stored blue, green, red. The bitmap is the picture's width rounded up to a multiple of 4 wide;
// the one to three columns beyond the picture are left as the section was created. Grey-scale
// files are decoded to colour. Returns null, showing no message, when the file cannot be opened or
// read, is larger than 64 MB, claims a picture larger than 8192 pixels a side or 16 M pixels,
// is damaged or of another colour kind, or when memory or the bitmap
// cannot be had. The caller owns the bitmap (the figure window hands it to its view, which then
// deletes it).
// `pictureWidth`, when given, receives the picture's own width (without the rounding).
HBITMAP LoadJpegBitmap(const char* path, int* pictureWidth = nullptr);
