// The title picture of the start-up dialog. Its lettering takes five font sizes, and loading
// those fonts is much of what starting the program would cost, so the picture is drawn once when
// the program is built (qlxtitle runs DrawTitlePicture and writes its pixels out as source) and
// the program only unpacks the result.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win.h"

constexpr int kTitleWidth = 240;
constexpr int kTitleHeight = 289;

// Draws the picture with the platform's drawing functions (at build time, and in the test that
// holds the built picture to it).
HBITMAP DrawTitlePicture();

// The picture as built: runs of one colour, left to right and row after row, each word holding
// the run's length (1 to 255) in its top byte and the colour, 0xRRGGBB, below it.
extern const uint32_t kTitlePictureRuns[];
extern const size_t kTitlePictureRunCount;
