// Writes an RGB picture as a baseline JPEG file (used by qlxpack synth and the figure generator).
#pragma once

#include <cstdint>

// `rgb` holds h rows of w pixels, 3 bytes each (red, green, blue). Quality is 1 to 100. Returns
// false, with no file left behind, when the picture cannot be written.
bool WriteJpegRgb(const char* path, int w, int h, const uint8_t* rgb, int quality);
