// A top-level window that records what its children tell it (WM_NOTIFY from list views,
// WM_COMMAND from toolbars) and the keys and characters it receives, for the common-control tests.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/internal.h"
#include "platform/testing.h"
#include "platform/win.h"

struct Recorded {
  UINT msg = 0;        // WM_NOTIFY, WM_COMMAND, WM_KEYDOWN or WM_CHAR
  UINT code = 0;       // notification code
  int item = 0;        // NM_CLICK row, LVN_KEYDOWN key, WM_COMMAND id, key or character
  int sub = 0;         // NM_CLICK column, WM_COMMAND notification code
  LPARAM lParam = 0;   // WM_COMMAND: the control
  int focusedAtNotify = -2;  // LVN_KEYDOWN: the list's focused row when the parent heard of it
};

inline std::vector<Recorded>& Log() {
  static std::vector<Recorded> log;
  return log;
}

// Called by the recorder for every LVN_KEYDOWN after it is logged (the parent's own reaction).
inline std::function<void(HWND list, WORD key)>& OnListKey() {
  static std::function<void(HWND, WORD)> handler;
  return handler;
}

inline LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      Recorded r;
      r.msg = msg;
      r.code = hdr->code;
      if (hdr->code == NM_CLICK) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
        r.item = nm->iItem;
        r.sub = nm->iSubItem;
      } else if (hdr->code == LVN_KEYDOWN) {
        r.item = reinterpret_cast<NMLVKEYDOWN*>(lp)->wVKey;
        r.focusedAtNotify = static_cast<int>(SendMessageW(hdr->hwndFrom, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
      }
      Log().push_back(r);
      if (hdr->code == LVN_KEYDOWN && OnListKey()) OnListKey()(hdr->hwndFrom, reinterpret_cast<NMLVKEYDOWN*>(lp)->wVKey);
      return 0;
    }
    case WM_COMMAND:
      Log().push_back(Recorded{msg, 0, LOWORD(wp), HIWORD(wp), lp});
      return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
      Log().push_back(Recorded{msg, 0, static_cast<int>(wp), 0, 0});
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A fresh headless platform and a recorder filling the work area (client origin at device-screen
// 0, 26).
inline HWND ResetWithRecorder() {
  QxTestReset();
  Log().clear();
  OnListKey() = nullptr;
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecorderProc;
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = L"Recorder";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, L"Recorder", L"Recorder", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr,
                              nullptr, nullptr);
  QxPump();
  return hwnd;
}

// The window dump on one line (the dump breaks lines between its top-level entries).
inline std::string FlatDump() {
  std::string dump = QxDump();
  dump.erase(std::remove(dump.begin(), dump.end(), '\n'), dump.end());
  return dump;
}

inline std::vector<Recorded> LogOf(UINT msg, UINT code = 0) {
  std::vector<Recorded> out;
  for (const Recorded& r : Log())
    if (r.msg == msg && (msg != WM_NOTIFY || r.code == code)) out.push_back(r);
  return out;
}

// A bitmap strip of `count` images of w × h, each a solid colour.
inline HBITMAP MakeStrip(int count, int w, int h) {
  std::vector<uint32_t> bits(static_cast<size_t>(count) * w * h);
  for (int i = 0; i < count; ++i)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bits[static_cast<size_t>(y) * count * w + i * w + x] = 0xFF000000u | (0x203040u * (i + 1));
  return CreateBitmap(count * w, h, 1, 32, bits.data());
}
