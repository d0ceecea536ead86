// Buttons (push buttons, automatic radio groups) and statics (text, picture, notify).
#include "fixture.h"

namespace {

// ButtonTest adds only a shorthand for reading a check state, so every other step goes through the
// ControlsTest helpers and the recording parent.
class ButtonTest : public ControlsTest {
 protected:
  // Looks up the child by id through parent_, so ids must be unique among the parent's children,
  // and returns the button's check state such as BST_CHECKED or BST_UNCHECKED.
  UINT Checked(int id) { return IsDlgButtonChecked(parent_, id); }
};

TEST_F(ButtonTest, AutoRadioButtonsAreExclusiveWithinTheirGroup) {
  // Two groups: 10..12 and 20..21, with a push button between them belonging to the first.
  Create(L"BUTTON", L"Agree", WS_GROUP | BS_AUTORADIOBUTTON, 0, 0, 100, 16, 10);
  // The label text only decorates the button; no step of this test reads labels.
  Create(L"BUTTON", L"Agree && Don't Show Again", BS_AUTORADIOBUTTON, 0, 20, 200, 16, 11);
  Create(L"BUTTON", L"Exit", BS_AUTORADIOBUTTON, 0, 40, 100, 16, 12);
  // Without WS_GROUP the push button still belongs to the group started at 10, so it sits between
  // radio 12 and radio 20 without splitting that group.
  Create(L"BUTTON", L"Done", BS_PUSHBUTTON, 0, 60, 100, 20, 13);
  // WS_GROUP starts the second group here, so taps on 20 or 21 leave the checks of 10 to 12 alone.
  Create(L"BUTTON", L"Small", WS_GROUP | BS_AUTORADIOBUTTON, 0, 90, 100, 16, 20);
  Create(L"BUTTON", L"Large", BS_AUTORADIOBUTTON, 0, 110, 100, 16, 21);
  // Code checks 10 and clears 11 and 12, then checks 21 alone; the pump lets any notification
  // arrive before TakeNotes, so the empty list shows nothing was sent.
  CheckRadioButton(parent_, 10, 12, 10);
  CheckDlgButton(parent_, 21, BST_CHECKED);
  QxPump();
  EXPECT_TRUE(TakeNotes().empty()) << "checking by code is silent";

  struct {
    int tap;
    // The state expected after the tap for ids 10, 11, 12, 20, 21 in that order; for example
    // tapping 20 unchecks 21 and leaves 12 as it was.
    UINT expected[5];  // 10, 11, 12, 20, 21
  } taps[] = {
      {11, {0, 1, 0, 0, 1}}, {12, {0, 0, 1, 0, 1}}, {12, {0, 0, 1, 0, 1}},
      {20, {0, 0, 1, 1, 0}}, {10, {1, 0, 0, 1, 0}},
  };
  const int ids[] = {10, 11, 12, 20, 21};
  for (const auto& t : taps) {
    // The point (4, 8) lies at the left of the button, inside the control for every tapped id.
    TapAt(GetDlgItem(parent_, t.tap), 4, 8);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Checked(ids[i]), t.expected[i]) << "tap " << t.tap << " id " << ids[i];
    // A tap on 12 while it is already checked still gives exactly one BN_CLICKED.
    EXPECT_EQ(TakeCodes(t.tap), std::vector<int>{BN_CLICKED});
  }
  // BM_CLICK acts like a tap: it moves the group's check to 11 and reports the click.
  SendMessageW(GetDlgItem(parent_, 11), BM_CLICK, 0, 0);
  EXPECT_EQ(Checked(11), BST_CHECKED);
  EXPECT_EQ(Checked(10), BST_UNCHECKED);
  EXPECT_EQ(TakeCodes(11), std::vector<int>{BN_CLICKED});
  // Only a substring search, so it shows that some control is dumped as checked, not which one.
  EXPECT_NE(QxDump().find("\"checked\":1"), std::string::npos);
}

TEST_F(ButtonTest, PushButtonClicksOnReleaseInside) {
  HWND push = Create(L"BUTTON", L"Enter Product", BS_PUSHBUTTON, 80, 150, 80, 20, 1002);
  TapAt(push, 40, 10);
  EXPECT_EQ(TakeCodes(1002), std::vector<int>{BN_CLICKED});
  EXPECT_EQ(GetFocus(), push);

  // Pressed, then slid off before release: no click.
  POINT in{40, 10};
  // The press and release commands take screen coordinates, so the client point is converted
  // first.
  ClientToScreen(push, &in);
  QxCommand("down " + std::to_string(in.x) + " " + std::to_string(in.y));
  // The mask 0x0004 is the bit the message reads as shown pushed, set only while the press is
  // held.
  EXPECT_TRUE(SendMessageW(push, BM_GETSTATE, 0, 0) & 0x0004) << "shown pushed while held";
  // The release is 60 pixels below the press and the button is 20 high, so it lands outside the
  // button and no click is reported.
  QxCommand("up " + std::to_string(in.x) + " " + std::to_string(in.y + 60));
  EXPECT_TRUE(TakeCodes(1002).empty());
  EXPECT_FALSE(SendMessageW(push, BM_GETSTATE, 0, 0) & 0x0004);

  // A push button ignores BM_SETCHECK, so BM_GETCHECK still answers BST_UNCHECKED.
  SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a push button has no mark";
}

TEST_F(ButtonTest, StaticTapsAndPictures) {
  // Only the SS_NOTIFY static reports a tap, as STN_CLICKED inside WM_COMMAND.
  HWND cell = Create(L"STATIC", L" M", SS_NOTIFY | WS_BORDER, 201, 210, 18, 18, 1116);
  // Id 1002 is also used in the push button test; that causes no clash because TearDown removes
  // every window between tests.
  HWND label = Create(L"STATIC", L"Lookup", 0, 2, 100, 50, 24, 1002);
  TapAt(cell, 8, 8);
  std::vector<Note> notes = TakeNotes();
  // ASSERT stops the test when the count differs, so notes[0] below is always in range.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].id, 1116);
  EXPECT_EQ(notes[0].code, STN_CLICKED);
  EXPECT_EQ(notes[0].from, cell);
  TapAt(label, 10, 10);
  // Notes from other controls are allowed; only one from id 1002 fails.
  for (const Note& n : TakeNotes()) EXPECT_NE(n.id, 1002) << "a static without SS_NOTIFY reports nothing";
  EXPECT_TRUE(qx::PassesTapsThrough(label));
  EXPECT_FALSE(qx::PassesTapsThrough(cell));

  // A picture static shows the bitmap given to it and takes its size.
  HWND picture = Create(L"STATIC", L"", SS_BITMAP, 0, 0, 10, 10, 1007);
  // Created at 10 by 10, the static's client area becomes the bitmap's 30 by 20 once the image is
  // set.
  HBITMAP bitmap = CreateBitmap(30, 20, 1, 32, nullptr);
  // Returns 0, the earlier image, since none was set before.
  EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap), 0);
  EXPECT_EQ((HBITMAP)SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), bitmap);
  RECT rc;
  GetClientRect(picture, &rc);
  EXPECT_EQ(rc.right, 30);
  EXPECT_EQ(rc.bottom, 20);
  // The pump paints the bitmap; then the static is destroyed before the bitmap is deleted.
  QxPump();
  DestroyWindow(picture);
  DeleteObject(bitmap);
}

}  // namespace
