// In-process driving of the platform for tests and benchmarks (platform/testing.h), and the
// message-box hook of the platform contracts.
#include "platform/testing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>

#include "platform/host/script.h"
#include "platform/internal.h"

namespace {

std::deque<qx::ScriptStep> g_queued;
// Actions queued by QxQueueAction, each taken after the steps queued before it.
std::deque<std::pair<size_t, std::function<void()>>> g_actions;
bool g_autoAnswer = false;
std::vector<QxMessageBoxRecord> g_boxes;

// Runs one step in process. quit cannot end a test binary: it posts the quit message instead, which
// ends the loop that takes it.
bool RunInProcess(const qx::ScriptStep& step) {
  if (step.kind == qx::ScriptStep::kQuit) {
    PostQuitMessage(0);
    return true;
  }
  return qx::RunScriptStep(step);
}

// A loop waits for input: take the next queued step, or fail the test at once rather than hang.
void TestIdle() {
  if (!g_actions.empty() && g_actions.front().first == 0) {
    auto action = std::move(g_actions.front().second);
    g_actions.pop_front();
    action();
    return;
  }
  if (!g_queued.empty()) {
    for (auto& a : g_actions) a.first--;
    qx::ScriptStep step = g_queued.front();
    g_queued.pop_front();
    RunInProcess(step);
    return;
  }
  std::fprintf(stderr,
               "\nQxTest: a loop is waiting for input and nothing is queued. A modal dialog or message "
               "box opened by the code under test needs its answer queued first (QxQueueCommands or "
               "QxSetAutoAnswerMessageBoxes). Windows at this point:\n%s\n",
               qx::DumpWindows().c_str());
  std::fflush(stderr);
  std::abort();
}

bool ParseOrReport(const std::string& line, std::vector<qx::ScriptStep>* steps) {
  std::string error;
  if (qx::ParseScriptLine(line, steps, &error)) return true;
  std::fprintf(stderr, "QxTest: script command '%s': %s\n", line.c_str(), error.c_str());
  return false;
}

}  // namespace

namespace qx {

bool MessageBoxAutoAnswer(const std::wstring& text, const std::wstring& caption) {
  g_boxes.push_back({text, caption});
  return g_autoAnswer;
}

}  // namespace qx

void QxTestReset() {
  qx::ResetPlatform();
  qx::InitPlatform();
  qx::SetIdleHandler(TestIdle);
  g_queued.clear();
  g_actions.clear();
  g_boxes.clear();
  g_autoAnswer = false;
  qx::TakeCutTexts();
}

void QxPump() { qx::PumpPending(); }

bool QxCommand(const std::string& line) {
  std::vector<qx::ScriptStep> steps;
  if (!ParseOrReport(line, &steps)) return false;
  qx::PumpPending();
  bool ok = true;
  for (const qx::ScriptStep& step : steps) {
    ok = RunInProcess(step) && ok;
    qx::PumpPending();
  }
  return ok;
}

void QxQueueCommands(const std::string& lines) {
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<qx::ScriptStep> steps;
    if (!ParseOrReport(line, &steps)) std::abort();  // a broken test script is a broken test
    g_queued.insert(g_queued.end(), steps.begin(), steps.end());
  }
}

void QxQueueAction(std::function<void()> action) {
  // Its place: after every step queued so far (counted down as steps are taken).
  size_t before = g_queued.size();
  g_actions.emplace_back(before, std::move(action));
}

void QxSetAutoAnswerMessageBoxes(bool on) { g_autoAnswer = on; }

const std::vector<QxMessageBoxRecord>& QxMessageBoxes() { return g_boxes; }

void QxClearMessageBoxes() { g_boxes.clear(); }

std::string QxDump() {
  qx::PumpPending();
  return qx::DumpWindows();
}

bool QxShot(const std::string& pngPath) {
  qx::PumpPending();
  return qx::WriteScreenPng(pngPath);
}

std::vector<std::wstring> QxTakeCutTexts() { return qx::TakeCutTexts(); }

COLORREF QxScreenPixel(int x, int y) {
  qx::PumpPending();
  qx::BitmapPixels screen;
  if (!qx::GetSurfacePixels(qx::ComposeScreen(), &screen) || x < 0 || y < 0 || x >= qx::kScreenWidth ||
      y >= qx::kScreenHeight)
    return 0;
  // The top-left pixel of the device pixel's square at the screen scale.
  int scale = qx::ScreenScale();
  x *= scale;
  y *= scale;
  if (x >= screen.width || y >= screen.height) return 0;
  uint32_t px = screen.pixels[static_cast<size_t>(y) * screen.stride + x];
  return RGB((px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff);
}

std::vector<uint32_t> QxScreenPixels() {
  qx::PumpPending();
  qx::BitmapPixels screen;
  std::vector<uint32_t> pixels;
  if (!qx::GetSurfacePixels(qx::ComposeScreen(), &screen)) return pixels;
  int scale = qx::ScreenScale();
  pixels.reserve(size_t(qx::kScreenWidth) * qx::kScreenHeight);
  for (int y = 0; y < qx::kScreenHeight; y++) {
    for (int x = 0; x < qx::kScreenWidth; x++) {
      pixels.push_back(screen.pixels[size_t(y * scale) * size_t(screen.stride) + size_t(x * scale)] & 0xFFFFFF);
    }
  }
  return pixels;
}

int QxCompareScreenWithPng(const std::string& pngPath) {
  std::vector<uint32_t> screen = QxScreenPixels();
  qx::Surface* expected = qx::ReadPng(pngPath);
  qx::BitmapPixels png;
  int differing = -1;
  if (qx::GetSurfacePixels(expected, &png) && png.width == qx::kScreenWidth && png.height == qx::kScreenHeight &&
      !screen.empty()) {
    differing = 0;
    for (int y = 0; y < qx::kScreenHeight; y++) {
      for (int x = 0; x < qx::kScreenWidth; x++) {
        uint32_t px = png.pixels[size_t(y) * size_t(png.stride) + size_t(x)];
        differing += (px & 0xFFFFFF) != screen[size_t(y) * qx::kScreenWidth + size_t(x)];
      }
    }
  }
  qx::DestroySurface(expected);
  return differing;
}

void QxTap(int x, int y) { QxCommand("tap " + std::to_string(x) + " " + std::to_string(y)); }

void QxKey(const std::string& name) {
  if (!QxCommand("key " + name)) std::abort();  // an unknown key name is a broken test
}

void QxType(const std::wstring& text) {
  qx::PumpPending();
  std::vector<qx::ScriptStep> steps;
  for (wchar_t ch : text) qx::TypedCharSteps(ch, &steps);
  for (const qx::ScriptStep& step : steps) {
    qx::RunScriptStep(step);
    qx::PumpPending();
  }
}
