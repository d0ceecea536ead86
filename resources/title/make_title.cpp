// qlxtitle OUTPUT.cpp: draws the title picture of the start-up dialog on a headless platform and
// writes its pixels as C++ source (the runs picture.h describes), which the build compiles into
// the program. The file is written beside OUTPUT and renamed into place, so a failed run leaves
// no half-written source behind.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "resources/title/picture.h"

namespace {
const char* g_output = nullptr;

// Every pixel of the picture as 0xRRGGBB, row after row; empty when it could not be drawn.
std::vector<uint32_t> ReadPicture() {
  std::vector<uint32_t> pixels;
  HBITMAP picture = DrawTitlePicture();
  if (!picture) return pixels;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  for (int y = 0; y < kTitleHeight; y++) {
    for (int x = 0; x < kTitleWidth; x++) {
      COLORREF c = GetPixel(dc, x, y);
      if (c == CLR_INVALID) {
        pixels.clear();
        y = kTitleHeight;
        break;
      }
      pixels.push_back(uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c));
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  return pixels;
}

bool WriteSource(const std::vector<uint32_t>& pixels, const std::string& path) {
  std::string tmp = path + ".tmp";
  FILE* f = fopen(tmp.c_str(), "w");
  if (!f) return false;
  fprintf(f, "// Made by qlxtitle from resources/title/drawing.cpp at build time.\n");
  fprintf(f, "#include \"resources/title/picture.h\"\n\nconst uint32_t kTitlePictureRuns[] = {\n");
  size_t runs = 0;
  for (size_t at = 0; at < pixels.size();) {
    size_t n = 1;
    while (n < 255 && at + n < pixels.size() && pixels[at + n] == pixels[at]) n++;
    fprintf(f, "0x%08x,%s", unsigned(n << 24 | pixels[at]), ++runs % 8 ? " " : "\n");
    at += n;
  }
  fprintf(f, "\n};\nconst size_t kTitlePictureRunCount = %zu;\n", runs);
  bool ok = !ferror(f);
  ok = fclose(f) == 0 && ok;
  if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) remove(tmp.c_str());
  return ok;
}

int MakeTitle(HINSTANCE, HINSTANCE, LPWSTR, int) {
  std::vector<uint32_t> pixels = ReadPicture();
  if (pixels.size() != size_t(kTitleWidth) * kTitleHeight) {
    fprintf(stderr, "qlxtitle: the title picture could not be drawn\n");
    return 1;
  }
  if (!WriteSource(pixels, g_output)) {
    perror(g_output);
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: qlxtitle OUTPUT.cpp\n");
    return 2;
  }
  g_output = argv[1];
  QxProgramInfo info;
  info.name = "qlxtitle";
  QxSetProgramInfo(info);
  char headless[] = "--headless";
  char* args[] = {argv[0], headless, nullptr};
  return QxRun(2, args, MakeTitle);
}
