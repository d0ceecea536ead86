// The scale of the desktop window as the command line gives it, and the one chosen without it.
#pragma once

namespace qx {

// A scale as the command line writes it: digits with at most one decimal point followed by
// digits ("2", "1.5"), from 1 to 20. False for anything else.
bool ParseScale(const char* text, double* scale);

// The largest step of 0.5, at least 1, whose frame fits within `share` of a display area of
// width × height pixels.
double FittingScale(int width, int height, double share);

}  // namespace qx
