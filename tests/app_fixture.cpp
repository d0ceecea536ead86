#include "app_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "content/content_path.h"
#include "navigation/sections.h"
#include "navigation/statefile.h"
#include "navigation/trail.h"
#include "platform/testing.h"
#include "shell/globals.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

void ResetApplicationState() {
  g_hInst = nullptr;
  g_hwndMain = g_hwndToolbar = g_hwndLookup = g_hwndContent = g_hwndMonograph = nullptr;
  g_hwndSubList = g_hwndDetailList = g_hwndFigure = nullptr;
  wcscpy(g_szHeading, L"Quellix");
  g_nTab = 1;
  g_bTabsHidden = 0;
  g_bCreatePanels = 1;
  g_hFontNormal = g_hFontBold = nullptr;
  g_hPenRule = nullptr;
  g_nIndexLength = 4711;
  g_nTopMainIndex = g_nTopTestName = 1;
  g_nRowMainIndex = g_nRowTestName = 0;
  CurrentPlace = Place{"M", 0, 0, 0};
  currentSection = kDefaultSection;
}

void AppTest::SetUp() {
  QxTestReset();
  ResetApplicationState();
  SetStateFileFaultHook(nullptr);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  dir_ = fs::temp_directory_path() / ("qlx-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  SetContentFolderOverride(dir_.wstring());
}

void AppTest::TearDown() {
  QxTestReset();
  SetContentFolderOverride(L"");
  SetStateFileFaultHook(nullptr);
  fs::remove_all(dir_);
}

void AppTest::Start() { ASSERT_TRUE(StartInstance(HINSTANCE(uintptr_t(0x400000)))); }

void AppTest::WriteFile(const std::string& name, const std::string& bytes) {
  fs::create_directories((dir_ / name).parent_path());
  std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

std::string AppTest::ReadFile(const std::string& name) {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool AppTest::FileExists(const std::string& name) { return fs::exists(dir_ / name); }

void AppTest::TapWindow(HWND hwnd) {
  RECT rc;
  ASSERT_TRUE(GetWindowRect(hwnd, &rc));
  QxTap((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void AppTest::TapMain(int x, int y) {
  POINT pt = {x, y};
  ClientToScreen(g_hwndMain, &pt);
  QxTap(pt.x, pt.y);
}

std::wstring AppTest::Text(HWND hwnd) {
  wchar_t buf[512] = {};
  GetWindowTextW(hwnd, buf, 512);
  return buf;
}
