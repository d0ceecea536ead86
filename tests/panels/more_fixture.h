// A started application, shown, whose More list opens the window under test.
#pragma once

#include "app_fixture.h"
#include "content_fixture.h"
#include "platform/commctrl.h"
#include "platform/testing.h"
#include "common/globals.h"

class MoreTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    WriteDatabase(dir_, "QLXIdxMst.pdb", {});
    WriteDatabase(dir_, "QLXTstName.pdb", {});
  }
  void StartShown() {
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    QxPump();
  }
  // Taps the More tab and then row `row` of the More list, as a user does.
  static void TapMoreRow(int row) {
    TapMain(200, 30);
    HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
    RECT rc;
    rc.left = LVIR_BOUNDS;
    SendMessageW(more, LVM_GETITEMRECT, WPARAM(row), LPARAM(&rc));
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(more, &pt);
    QxTap(pt.x, pt.y);
  }
  // Taps a point of a window's client area.
  static void TapClient(HWND hwnd, int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(hwnd, &pt);
    QxTap(pt.x, pt.y);
  }
};
