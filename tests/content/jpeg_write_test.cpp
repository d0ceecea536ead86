// The JPEG writer: a readable baseline file of the right size, and clean failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/jpeg_write.h"

namespace {

// Width and height from the file's start-of-frame marker; false when there is none.
bool FrameSize(const std::string& f, int* w, int* h) {
  // A JPEG must begin with the start-of-image marker FF D8.
  if (f.size() < 4 || (unsigned char)f[0] != 0xFF || (unsigned char)f[1] != 0xD8) return false;
  size_t at = 2;
  // Each segment is FF, a marker byte and a big-endian length that counts its own two bytes. The
  // bound keeps index at + 8, the last width byte, inside the string.
  while (at + 9 < f.size()) {
    if ((unsigned char)f[at] != 0xFF) return false;
    unsigned char marker = (unsigned char)f[at + 1];
    size_t len = (size_t((unsigned char)f[at + 2]) << 8) | (unsigned char)f[at + 3];
    // 0xC0 is the baseline frame. Its sample precision sits at at + 4, followed by height and
    // width.
    if (marker == 0xC0) {
      *h = ((unsigned char)f[at + 5] << 8) | (unsigned char)f[at + 6];
      *w = ((unsigned char)f[at + 7] << 8) | (unsigned char)f[at + 8];
      return true;
    }
    // The jump skips the two marker bytes plus the length; for example, a segment of length 16 at
    // offset 2 leads to offset 20.
    at += 2 + len;
  }
  return false;
}

TEST(JpegWrite, WritesABaselineFileOfTheGivenSize) {
  std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / ("jw_" + std::to_string(getpid()) + ".jpg");
  std::vector<uint8_t> rgb(37 * 21 * 3);
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = uint8_t(i * 13);
  // Neither 37 nor 21 is a multiple of 8, so the frame must hold the exact size.
  ASSERT_TRUE(WriteJpegRgb(path.string().c_str(), 37, 21, rgb.data(), 90));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  ASSERT_TRUE(FrameSize(bytes, &w, &h));
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 21);
  EXPECT_EQ((unsigned char)bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ((unsigned char)bytes[bytes.size() - 1], 0xD9);  // end of image
  std::filesystem::remove(path);
}

TEST(JpegWrite, FailsCleanly) {
  uint8_t px[3] = {1, 2, 3};
  EXPECT_FALSE(WriteJpegRgb("/nonexistent-folder/x.jpg", 1, 1, px, 80));
  std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / ("jw0_" + std::to_string(getpid()) + ".jpg");
  // A zero width and a null pixel pointer are both refused, and neither leaves a file behind.
  EXPECT_FALSE(WriteJpegRgb(path.string().c_str(), 0, 1, px, 80));
  EXPECT_FALSE(WriteJpegRgb(path.string().c_str(), 1, 1, nullptr, 80));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
