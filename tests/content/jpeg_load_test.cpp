// The figure loader: bitmap geometry, row order and byte order, grey pictures, and every way a
// file can fail (missing, damaged, cut short, of another colour kind).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "content/error_boxes.h"
#include "platform/testing.h"
#include "render/jpeg.h"
#include "tools/jpeg_write.h"

namespace {

class JpegLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    QxTestReset();
    ShowContentErrorsInMessageBoxes();
    dir_ = std::filesystem::path(::testing::TempDir()) / ("jpeg_load_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes a w × h picture whose rows above `split` are `top` and the rest `bottom` (RGB).
  std::string Write(const char* name, int w, int h, int split, uint32_t top, uint32_t bottom) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint32_t c = y < split ? top : bottom;
        uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
      }
    std::string path = (dir_ / name).string();
    EXPECT_TRUE(WriteJpegRgb(path.c_str(), w, h, rgb.data(), 100));
    return path;
  }
  std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string WriteBytes(const char* name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
};

BITMAP Info(HBITMAP bm) {
  BITMAP b = {};
  EXPECT_EQ(GetObjectW(bm, sizeof b, &b), int(sizeof b));
  return b;
}

// Blue, green, red bytes of pixel x in memory row `row` match the colour within JPEG's rounding.
void ExpectPixel(const BITMAP& b, int row, int x, uint32_t rgb) {
  const uint8_t* p = static_cast<const uint8_t*>(b.bmBits) + size_t(row) * b.bmWidthBytes + size_t(x) * 3;
  EXPECT_NEAR(p[0], int(rgb & 0xFF), 3) << "blue at row " << row << ", x " << x;
  EXPECT_NEAR(p[1], int((rgb >> 8) & 0xFF), 3) << "green at row " << row << ", x " << x;
  EXPECT_NEAR(p[2], int(rgb >> 16), 3) << "red at row " << row << ", x " << x;
}

TEST_F(JpegLoad, BitmapIsBottomUpBgrPaddedToAMultipleOfFour) {
  const uint32_t red = 0xFF0000, blue = 0x0000FF;
  HBITMAP bm = LoadJpegBitmap(Write("red_over_blue.jpg", 225, 150, 72, red, blue).c_str());
  ASSERT_NE(bm, nullptr);
  BITMAP b = Info(bm);
  EXPECT_EQ(b.bmWidth, 228);
  EXPECT_EQ(b.bmHeight, 150);
  EXPECT_EQ(b.bmBitsPixel, 24);
  EXPECT_EQ(b.bmWidthBytes, 228 * 3);
  ExpectPixel(b, 0, 0, blue);      // memory starts with the picture's bottom row
  ExpectPixel(b, 0, 224, blue);
  ExpectPixel(b, 149, 0, red);     // and ends with its top row: red is stored 0, 0, 255
  ExpectPixel(b, 149, 224, red);
  const uint8_t* bits = static_cast<const uint8_t*>(b.bmBits);
  for (int row : {0, 75, 149})
    for (int x = 225; x < 228; x++)
      for (int k = 0; k < 3; k++)
        EXPECT_EQ(bits[size_t(row) * b.bmWidthBytes + x * 3 + k], 0) << "column " << x << " is not written";
  DeleteObject(bm);
}

TEST_F(JpegLoad, WidthsRoundUpToAMultipleOfFour) {
  struct {
    int w, h, expected;
  } cases[] = {{1, 1, 4}, {4, 3, 4}, {5, 2, 8}, {160, 16, 160}, {203, 9, 204}};
  for (auto& c : cases) {
    HBITMAP bm = LoadJpegBitmap(Write("w.jpg", c.w, c.h, 0, 0, 0x808080).c_str());
    ASSERT_NE(bm, nullptr) << c.w;
    BITMAP b = Info(bm);
    EXPECT_EQ(b.bmWidth, c.expected) << c.w;
    EXPECT_EQ(b.bmHeight, c.h) << c.w;
    DeleteObject(bm);
  }
}

TEST_F(JpegLoad, GreyPicturesComeOutInColour) {
  // 16 × 8, the left half light (200), the right half dark (40).
  HBITMAP bm = LoadJpegBitmap(QLX_FIXTURES "/grey.jpg");
  ASSERT_NE(bm, nullptr);
  BITMAP b = Info(bm);
  EXPECT_EQ(b.bmWidth, 16);
  ExpectPixel(b, 3, 2, 0xC8C8C8);
  ExpectPixel(b, 3, 13, 0x282828);
  DeleteObject(bm);
}

TEST_F(JpegLoad, FilesThatGiveNoPicture) {
  std::string good = Bytes(Write("good.jpg", 32, 32, 16, 0xFF0000, 0x00FF00));
  ASSERT_GT(good.size(), 200u);
  std::string badPrecision = good;
  size_t frame = good.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  badPrecision[frame + 4] = 7;  // a sample precision the library does not decode
  // A good picture followed by zeros up to one byte past the 64 MB the loader reads at most.
  std::string tooLarge = WriteBytes("large.jpg", good);
  std::filesystem::resize_file(tooLarge, (size_t(64) << 20) + 1);
  struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", (dir_ / "absent.jpg").string()},
      {"a folder", dir_.string()},
      {"empty file", WriteBytes("empty.jpg", "")},
      {"not a JPEG", WriteBytes("text.jpg", "sample text, not a picture")},
      {"start-of-image only", WriteBytes("soi.jpg", good.substr(0, 2))},
      {"cut inside the header", WriteBytes("header.jpg", good.substr(0, 100))},
      {"unsupported precision", WriteBytes("precision.jpg", badPrecision)},
      {"four-component picture", QLX_FIXTURES "/cmyk.jpg"},
      {"file over 64 MB", tooLarge},
  };
  for (auto& c : cases) {
    QxClearMessageBoxes();
    EXPECT_EQ(LoadJpegBitmap(c.path.c_str()), nullptr) << c.name;
    EXPECT_TRUE(QxMessageBoxes().empty()) << c.name << ": no message";
  }
  EXPECT_EQ(LoadJpegBitmap(nullptr), nullptr);
}

TEST_F(JpegLoad, PictureCutShortKeepsItsSize) {
  // The library ends a short file with an end-of-image marker: the rows it has are shown.
  std::string good = Bytes(Write("whole.jpg", 64, 64, 32, 0xFF0000, 0x0000FF));
  size_t scan = good.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  HBITMAP bm = LoadJpegBitmap(WriteBytes("cut.jpg", good.substr(0, scan + (good.size() - scan) / 2)).c_str());
  ASSERT_NE(bm, nullptr);
  BITMAP b = Info(bm);
  EXPECT_EQ(b.bmWidth, 64);
  EXPECT_EQ(b.bmHeight, 64);
  ExpectPixel(b, 63, 10, 0xFF0000);  // the top row was decoded before the cut
  DeleteObject(bm);
}

}  // namespace
