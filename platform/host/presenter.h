// The seam between the platform and the desktop: a presenter shows the composed device screen
// and turns the desktop's input into device input. Two backends implement it: an SDL2 window and
// a headless one with no display at all (every test runs on the latter).
#pragma once

#include <memory>

namespace qx {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Shows the device screen when it changed since it was last shown (ScreenSerial).
  virtual void Present() = 0;
  // Turns every desktop event already waiting into device input (StylusDown, KeyDown, ...)
  // without waiting.
  virtual void PollEvents() = 0;
  // Waits up to timeoutMs milliseconds (negative: without limit) for a desktop event and handles
  // what arrived. Returns at once for a presenter that has no events.
  virtual void WaitEvents(int timeoutMs) = 0;
  // Brings the desktop window to the front (a second instance asked for it).
  virtual void Raise() = 0;
  // True for the backend that has no display.
  virtual bool Headless() const = 0;
};

std::unique_ptr<Presenter> MakeHeadlessPresenter();

// Opens the desktop window showing the device screen at a scale from 1 to 20, whole or not (0: the
// largest step of 0.5 that fits the display comfortably). Null, with the reason on standard
// error, when no window can be opened.
std::unique_ptr<Presenter> MakeWindowPresenter(double scale);

}  // namespace qx

namespace qx {
// Ends the run as the script command quit does: standard output flushed, the desktop window
// closed, exit status 0, no exit save.
[[noreturn]] void EndRunAsQuit();
}  // namespace qx
