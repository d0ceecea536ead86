// A tap on a monograph's link to the composed screen showing the pop-up it opens, each beside a
// floor measured in the same run, alternately, in processor time of the benchmark's thread.
// Counters: ours_us, floor_us (means per iteration) and ratio = ours / floor.
//
// - BM_TableLinkToPaintedTable: the link "1" to a 60-row table (three columns, header repeated):
//   the record read, the markup converted, the window and its view made, the page laid out and
//   painted, the band painted, the screen composed. Floor: the HTML view's page alone (litehtml
//   parse, layout at the view's size and paint on a surface of that size) of the same page.
// - BM_FigureLinkToPaintedFigure: the link "IDBM_T9" to a 225 x 150 figure: the window and its
//   view made, the JPEG decoded into a bitmap, the page laid out and painted, the screen
//   composed. Floor: libjpeg decoding the same file into memory (the window's own drawing and
//   the composition are what ours adds). Counters also give compose_us, the window's own drawing
//   (the figure window and its view repainted, the screen composed), and
//   net_ratio = (ours - compose) / floor.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "bench/floor_tally.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/error_boxes.h"
#include "content_fixture.h"
#include "monograph/monograph.h"
#include "monograph/popups.h"
#include "platform/htmlview.h"
#include "platform/htmlview/html_page.h"
#include "platform/gdi/surface.h"
#include "platform/testing.h"
#include "tools/jpeg_write.h"
#include "render/table_markup.h"
#include "common/globals.h"
#include "shell/startup.h"

namespace {


// A 60-row table of three columns, in the sample tables' style: a caption, a header repeated
// every few rows, a note.
std::string SixtyRowMarkup() {
  std::string m = "<T><F><L>Table 1. Sixty rows of sample values by age group</L><C>Age group^Value^Units</C>";
  for (int r = 1; r <= 60; r++)
    m += "<R>Group " + std::to_string(r) + "^" + std::to_string(10 + r) + ".5-" + std::to_string(20 + r) +
         ".0^mg/dL</R>";
  return m + "<A>Sample content, not for clinical use.</A>";
}

struct Folder {
  std::filesystem::path dir;
  std::string figure;  // the figure's file
  Folder() {
    const char* tmp = getenv("TMPDIR");
    std::filesystem::path root = tmp ? tmp : (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp");
    dir = root / ("qlx-bench-popups-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "images");
    WriteDatabase(dir, "QLXest.pdb",
                  {TestRecordBytes(1, "Sample", {"<p>See <a href=\"1\">Table 1</a> and <a href=\"IDBM_T9\">the ECG</a>.</p>"})});
    WriteDatabase(dir, "QLXTblMst.pdb", {BigEndian(1) + SixtyRowMarkup() + '\0'});
    std::vector<uint8_t> rgb(225 * 150 * 3);
    for (int y = 0; y < 150; y++)
      for (int x = 0; x < 225; x++) {
        uint8_t* p = &rgb[(size_t(y) * 225 + x) * 3];
        bool grid = x % 15 == 0 || y % 15 == 0;
        p[0] = 255, p[1] = grid ? 160 : 235, p[2] = grid ? 160 : 235;
        if (std::abs(y - 75 - int(40 * ((x % 75) == 30))) < 2) p[0] = p[1] = p[2] = 20;
      }
    figure = (dir / "images" / "460F.jpg").string();
    WriteJpegRgb(figure.c_str(), 225, 150, rgb.data(), 90);
    std::ofstream(dir / "Dispref.001") << "2";
  }
  ~Folder() { std::filesystem::remove_all(dir); }
};

const Folder& BenchFolder() {
  static Folder folder;
  return folder;
}

// The application started on the folder with the test's monograph open.
void OpenSampleMonograph() {
  QxTestReset();
  QxSetAutoAnswerMessageBoxes(true);
  ResetApplicationState();
  SetContentFolderOverride(BenchFolder().dir.wstring());
  HINSTANCE inst = HINSTANCE(uintptr_t(0x400000));
  InitHTMLControl(inst);
  ShowContentErrorsInMessageBoxes();
  StartInstance(inst);
  ShowWindow(g_hwndMain, SW_SHOW);
  OpenMonograph(g_hwndMain, 1, L"Sample");
  QxPump();
}

// The monograph's view reports a tap on a link. The timed steps are functions of their own, and
// the taps that warm the caches go through Warm, so that a profile collected in Link, Repaint and
// DecodeFloor (valgrind --tool=callgrind --toggle-collect=...) counts the timed iterations only.
void Warm(const wchar_t* target) {
  NotifyLinkTap(g_hwndMonographView, target);
  qx::ComposeScreen();
}

[[gnu::noinline]] void Link(const wchar_t* target) { Warm(target); }

// The figure window's own drawing: the window and its view repainted, the screen composed.
[[gnu::noinline]] void Repaint() {
  InvalidateRect(g_hwndFigure, nullptr, TRUE);
  InvalidateRect(g_hwndFigureView, nullptr, TRUE);
  QxPump();
  qx::ComposeScreen();
}

void BM_TableLinkToPaintedTable(benchmark::State& state) {
  OpenSampleMonograph();
  Warm(L"1");  // fonts and caches warm
  RECT view;
  GetClientRect(GetDlgItem(g_hwndTable, kIdTableView), &view);
  std::string page = Utf8FromWide(ConvertTableMarkup(CodePageToWideString(SixtyRowMarkup())).page);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.right, view.bottom);
  cairo_t* cr = cairo_create(surface);
  DestroyWindow(g_hwndTable);
  Tally tally;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    Link(L"1");
    double ours = ThreadSeconds() - t0;
    DestroyWindow(g_hwndTable);
    QxPump();

    double t1 = ThreadSeconds();
    qx::html::Page floor;
    floor.Load(page);
    floor.Layout(view.right, view.bottom);
    floor.Paint(cr, 0, view.right, view.bottom);
    cairo_surface_flush(surface);
    tally.Add(state, ours, ThreadSeconds() - t1);
  }
  tally.Report(state);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  QxTestReset();
}
BENCHMARK(BM_TableLinkToPaintedTable)->UseManualTime()->Unit(benchmark::kMillisecond);

// libjpeg's decode of the file into packed RGB rows, as plainly as the library allows.
[[gnu::noinline]] size_t DecodeFloor(const std::string& path, std::vector<unsigned char>* rgb) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return 0;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  size_t stride = size_t(cinfo.output_width) * cinfo.output_components;
  rgb->resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgb->data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  fclose(f);
  return rgb->size();
}

// firstShowing: the figure's page is built anew at each tap, as at its first showing in the run
// (the pages of pictures kept for the process are forgotten before each tap); otherwise it comes
// back from the earlier tap, as for a figure shown before.
void BM_FigureLinkToPaintedFigure(benchmark::State& state, bool firstShowing) {
  OpenSampleMonograph();
  Warm(L"IDBM_T9");
  std::vector<unsigned char> rgb;
  Tally tally;
  double compose = 0;
  for (auto _ : state) {
    DestroyWindow(g_hwndFigure);
    QxPump();
    if (firstShowing) qx::html::Page::ForgetSharedPages();
    double t0 = ThreadSeconds();
    Link(L"IDBM_T9");
    double ours = ThreadSeconds() - t0;
    double t2 = ThreadSeconds();
    Repaint();
    compose += ThreadSeconds() - t2;

    double t1 = ThreadSeconds();
    benchmark::DoNotOptimize(DecodeFloor(BenchFolder().figure, &rgb));
    tally.Add(state, ours, ThreadSeconds() - t1);
  }
  tally.Report(state);
  double n = double(state.iterations());
  if (n > 0 && tally.floor > 0) {
    state.counters["compose_us"] = compose / n * 1e6;
    state.counters["net_ratio"] = (tally.ours - compose) / tally.floor;
  }
  QxTestReset();
}
BENCHMARK_CAPTURE(BM_FigureLinkToPaintedFigure, first_showing, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FigureLinkToPaintedFigure, shown_before, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
