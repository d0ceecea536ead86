// A test fixture for the application's windows: a fresh headless platform, a content folder of
// the test's own in a temporary directory, and the application's shared state back at its start
// values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/win.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs StartInstance with the test's content folder, after the browse windows' restore entries
  // have been registered (and afterRegistration_, when set, has run); the main window exists
  // hidden afterwards.
  void Start();
  std::function<void()> afterRegistration_;

  void WriteFile(const std::string& name, const std::string& bytes);
  std::string ReadFile(const std::string& name);
  bool FileExists(const std::string& name);

  // Taps the middle of a window (device-screen coordinates from its window rectangle).
  static void TapWindow(HWND hwnd);
  // Taps a point of the main window's client area.
  static void TapMain(int x, int y);
  // Taps a button of the command bar (kCmdBack, kCmdHome, kCmdHistory, kCmdExit) and handles
  // every message.
  static void TapToolbar(int command);
  // Taps row `row` of the open History window and handles every message; false when no History
  // window is open.
  static bool TapHistoryRow(int row);
  // The window text of a window.
  static std::wstring Text(HWND hwnd);

  std::filesystem::path dir_;
};

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& text);

// A tap on a link of an HTML view as the view reports it: NM_HOTSPOT with the target, sent to
// the view's parent; then every message handled.
void NotifyLinkTap(HWND view, const wchar_t* target);

// Puts the application's shared state back to its start values.
void ResetApplicationState();
