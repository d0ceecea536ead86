// In-process driving of the platform for tests and benchmarks: a fresh headless platform, taps,
// keys, typed text, pumping every pending message, the window dump and screenshots. A test
// answers a modal dialog or message box by queuing script commands before the call that opens it:
// modal loops take queued commands whenever they wait for input.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "platform/win.h"

// Destroys every window, empties the queue, forgets classes, resources and focus, and starts a
// headless device screen. Call at the start of every test.
void QxTestReset();

// Runs until every pending message (paints included) has been handled.
void QxPump();

// Script commands exactly as the --script file takes them ("tap 10 20", "key Down", "type hem",
// "shot /tmp/x.png", "dump /tmp/d.json"). Run now: each command is executed after pumping.
// Returns false on an unknown command (or a shot or dump that could not be written). In process,
// quit posts the quit message instead of ending the process.
bool QxCommand(const std::string& line);

// Queue script commands to be taken by the next loop that waits for input (for example a modal
// dialog opened by the code under test). A modal loop that waits with nothing queued and
// message-box auto-answer off fails the test with a message instead of hanging.
void QxQueueCommands(const std::string& lines);
// Queue an action of the test's own, taken like a queued command (for example one that finds a
// control of a modal dialog and taps it).
void QxQueueAction(std::function<void()> action);

// Every message box is recorded (QxMessageBoxes). When on, each is also answered with its default
// button at once instead of waiting.
void QxSetAutoAnswerMessageBoxes(bool on);
struct QxMessageBoxRecord {
  std::wstring text;
  std::wstring caption;
};
const std::vector<QxMessageBoxRecord>& QxMessageBoxes();
void QxClearMessageBoxes();

// The window dump (JSON, see docs/automation.md) and a PNG of the 240 × 320 screen.
std::string QxDump();
bool QxShot(const std::string& pngPath);
// The colour of one pixel of the composed 240 × 320 screen.
COLORREF QxScreenPixel(int x, int y);
// Every pixel of the screen, row by row, as 0x00RRGGBB.
std::vector<uint32_t> QxScreenPixels();
// Pixels of the screen that differ from the 240 × 320 PNG at `pngPath`; -1 when it cannot be read.
int QxCompareScreenWithPng(const std::string& pngPath);

// Texts that drawing had to cut since the last call: one line wider than its rectangle (shown
// with "…" or clipped), or a word-wrapped line that still overflows it. Tests of the screens'
// labels read them.
std::vector<std::wstring> QxTakeCutTexts();

// Convenience taps in device-screen coordinates.
void QxTap(int x, int y);
void QxKey(const std::string& name);
void QxType(const std::wstring& text);
