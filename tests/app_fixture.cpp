/*
 * Sets up and drives the AppTest fixture. SetUp resets the headless platform, the message-box
 * settings and the application's globals, then points the content folder at a new temporary
 * directory named after the process and the test. TearDown writes out pending state files before
 * that directory is removed. Start repeats the part of WinMain's start-up that comes before
 * StartInstance, with afterRegistration_ run in between. File helpers work relative to dir_ and
 * flush state files first, so the program's deferred writes can be seen. Tap helpers turn window
 * coordinates into screen points for QxTap.
 */
#include "app_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "base/text.h"
#include "browse/lookup.h"
#include "browse/sublists.h"
#include "content/content_path.h"
#include "content/error_boxes.h"
#include "monograph/monograph.h"
#include "monograph/popups.h"
#include "navigation/sections.h"
#include "navigation/statefile.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/htmlview.h"
#include "platform/testing.h"
#include "common/globals.h"
#include "shell/history_window.h"
#include "shell/restore_entries.h"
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
  g_bLookupRaised = g_bTypedSearch = g_bSkipNextScroll = 0;
  g_szEntryName[0] = g_szTestName[0] = g_szDetailName[0] = 0;
  g_bSubListFromIndex = 1;
  g_testNumbers.clear();
  g_nLastTest = -1;
  g_detailRecords.clear();
  g_hwndMonographView = nullptr;
  g_szMonographTitle[0] = g_szSectionName[0] = 0;
  g_nMonographRecord = 0;
  g_szFigureName[0] = 0;
  g_hwndFigureView = nullptr;
  g_szFigureCaption.clear();
  g_hwndTable = nullptr;
  g_szTableCaption.clear();
}

void AppTest::SetUp() {
  QxTestReset();
  // Message boxes are recorded and answered at once; tests that expect one look at the record.
  QxSetAutoAnswerMessageBoxes(true);
  // The content reader's failures show in message boxes, as the program sets it up at start-up.
  ShowContentErrorsInMessageBoxes();
  ResetApplicationState();
  // The hook is cleared so that a fault hook set by an earlier test cannot affect this one.
  SetStateFileFaultHook(nullptr);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // Names of parameterised tests contain '/'. Left in, it would add directory levels to the folder
  // name.
  for (char& c : name)
    if (c == '/') c = '_';
  // The process id keeps two runs of the same test apart. remove_all then clears anything left
  // over from an earlier run that used the same name.
  dir_ = fs::temp_directory_path() / ("qlx-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  SetContentFolderOverride(dir_.wstring());
}

void AppTest::TearDown() {
  QxTestReset();
  FlushStateFiles();  // nothing waits to be written into the next test's folder
  // An empty override hands the content folder back to the program's normal rule.
  SetContentFolderOverride(L"");
  SetStateFileFaultHook(nullptr);
  fs::remove_all(dir_);
}

void AppTest::Start() {
  HINSTANCE inst = HINSTANCE(uintptr_t(0x400000));
  InitHTMLControl(inst);
  RegisterRestoreEntries();
  if (afterRegistration_) afterRegistration_();
  // An ASSERT failure here returns only from Start. The calling test goes on unless it checks for
  // a fatal failure itself.
  ASSERT_TRUE(StartInstance(inst));
}

void AppTest::WriteFile(const std::string& name, const std::string& bytes) {
  fs::create_directories((dir_ / name).parent_path());
  // Parent folders are created first, so names such as "a/b.pdb" work. Binary mode writes the
  // bytes unchanged.
  std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

std::string AppTest::ReadFile(const std::string& name) {
  FlushStateFiles();  // what the program writes once idle, as it would be before anyone looks
  std::ifstream in(dir_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool AppTest::FileExists(const std::string& name) {
  FlushStateFiles();
  return fs::exists(dir_ / name);
}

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

void AppTest::TapToolbar(int command) {
  // For example, kCmdHistory gives index 2. The button's rectangle comes back in toolbar client
  // coordinates and is converted to screen coordinates below.
  int index = command - kCmdBack;  // Back, Home, History, Exit are buttons 0 to 3
  RECT rc = {};
  ASSERT_TRUE(SendMessageW(g_hwndToolbar, TB_GETITEMRECT, WPARAM(index), LPARAM(&rc)));
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(g_hwndToolbar, &pt);
  QxTap(pt.x, pt.y);
  QxPump();
}

bool AppTest::TapHistoryRow(int row) {
  HWND history = FindWindowW(L"HistoryClass", nullptr);
  if (!history) return false;
  HWND list = GetDlgItem(history, kIdHistoryList);
  RECT rc = {};
  // The row's rectangle is in list client coordinates; its centre is converted to screen
  // coordinates before the tap.
  SendMessageW(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&rc));
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(list, &pt);
  QxTap(pt.x, pt.y);
  QxPump();
  return true;
}

std::wstring AppTest::Text(HWND hwnd) {
  // One extra character leaves room for the terminator. The string is then cut back at the first
  // zero in case the text copied is shorter than the reported length.
  std::wstring text(size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), int(text.size()));
  text.resize(wcslen(text.c_str()));
  return text;
}

void NotifyLinkTap(HWND view, const wchar_t* target) {
  NM_HTMLVIEW nm = {};
  nm.hdr.hwndFrom = view;
  // WM_NOTIFY carries the sender's control id both in wParam and in the header, the way a real
  // HTML view reports a hotspot.
  nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(view));
  nm.hdr.code = NM_HOTSPOT;
  nm.szTarget = target;
  nm.szData = L"";
  SendMessageW(GetParent(view), WM_NOTIFY, nm.hdr.idFrom, LPARAM(&nm));
  QxPump();
}

std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }
std::string Utf8(const std::wstring& text) { return Utf8FromWide(text); }
