// A parent window that records what its controls tell it, and helpers to tap and press keys on
// the controls the way a person does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/testing.h"
#include "platform/win.h"

struct Note {
  UINT msg;     // WM_COMMAND or WM_VSCROLL
  int id;       // WM_COMMAND: control id
  int code;     // notification or SB_ code
  int pos;      // WM_VSCROLL: position word
  HWND from;    // lParam
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A visible child of the parent window (client coordinates of the parent).
  HWND Create(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id);

  // A tap at a point of a control's client area.
  void TapAt(HWND hwnd, int x, int y);
  void Key(const std::string& name) { QxKey(name); }
  void KeyWith(UINT vk, bool ctrl, bool shift);

  // Makes the parent answer colour requests `msg` with `brush` and `text` as the text colour.
  void AnswerColors(UINT msg, HBRUSH brush, COLORREF text);

  // Notifications received since the last call (then forgotten).
  std::vector<Note> TakeNotes();
  // Only the WM_COMMAND codes for one control id.
  std::vector<int> TakeCodes(int id);

  HWND parent_ = nullptr;
};

std::wstring TextOf(HWND hwnd);
