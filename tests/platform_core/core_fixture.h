// A fresh headless platform per test, a recording window class, and scripted input for the
// moments a loop waits (modal dialogs and message boxes).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/win.h"

namespace coretest {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Every message a "Rec" window gets, in order.
inline std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

// Per-test hooks: a handler may answer a message itself (returning true) before the default.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Hook() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;
  return hook;
}

inline LRESULT CALLBACK RecProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Log().push_back({hwnd, msg, wp, lp});
  LRESULT r = 0;
  if (Hook() && Hook()(hwnd, msg, wp, lp, &r)) return r;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Actions run one per idle moment of a waiting loop. With none left, the test fails and the loop
// is ended with WM_QUIT instead of waiting for ever.
inline std::deque<std::function<void()>>& IdleActions() {
  static std::deque<std::function<void()>> actions;
  return actions;
}

inline void TestIdle() {
  if (IdleActions().empty()) {
    ADD_FAILURE() << "a loop waits for input and the test has none left";
    PostQuitMessage(99);
    return;
  }
  auto action = IdleActions().front();
  IdleActions().pop_front();
  action();
}

inline void Tap(int x, int y) {
  qx::StylusDown(x, y);
  qx::StylusUp(x, y);
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::ResetPlatform();
    qx::InitPlatform();
    qx::SetIdleHandler(TestIdle);
    Log().clear();
    Hook() = nullptr;
    IdleActions().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecProc;
    wc.lpszClassName = L"Rec";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  void TearDown() override {
    Hook() = nullptr;
    qx::ResetPlatform();
  }

  static HWND Top(DWORD style = WS_VISIBLE, int x = 0, int y = 26, int w = 240, int h = 294, HWND owner = nullptr) {
    return CreateWindowExW(0, L"Rec", L"top", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
  }
  static HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_VISIBLE) {
    return CreateWindowExW(0, L"Rec", L"", WS_CHILD | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  // Messages of one kind that a window got, in order.
  static std::vector<Logged> Got(HWND hwnd, UINT msg) {
    std::vector<Logged> out;
    for (const Logged& l : Log()) {
      if (l.hwnd == hwnd && l.msg == msg) out.push_back(l);
    }
    return out;
  }
  static int Count(HWND hwnd, UINT msg) { return static_cast<int>(Got(hwnd, msg).size()); }
};

}  // namespace coretest
