// The automation script: parsing of script commands into steps and running a step against the
// platform. Shared by the --script runner, the in-process test driver and the window presenter
// (whose keys and typed text go through the same paths as scripted ones).
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

namespace qx {

// One step of input or output. A command may give several steps (a tap is a stylus-down and a
// stylus-up, typed text one character a step); every step is run only after all the messages the
// previous one produced have been handled.
struct ScriptStep {
  enum Kind { kDown, kUp, kKeyDown, kKeyUp, kChar, kShot, kFrame, kDump, kQuit, kPause, kProgram };
  Kind kind = kDown;
  int x = 0, y = 0;           // kDown, kUp: device-screen point
  UINT vk = 0;                // kKeyDown, kKeyUp
  bool ctrl = false, shift = false;
  wchar_t ch = 0;             // kChar
  std::string path;           // kShot, kFrame (required), kDump (empty: standard output); kProgram: the command
  std::string text;           // kProgram: the rest of the line
  int ms = 0;                 // kPause: how long the stylus stays down
};

// How long `hold X Y` keeps the stylus down: longer than a press-and-hold takes to be recognised.
constexpr int kHoldPauseMs = 700;

// Parses one line. Blank lines and lines starting with '#' give no steps and succeed. Returns
// false with a reason in *error for an unknown command or bad arguments.
bool ParseScriptLine(const std::string& line, std::vector<ScriptStep>* steps, std::string* error);

// The steps of `key NAME`; false when NAME is not a key name.
bool KeyNameSteps(const std::string& name, std::vector<ScriptStep>* steps);

// The steps that type one character.
void TypedCharSteps(wchar_t ch, std::vector<ScriptStep>* steps);

// Whether the step looks at the screen: shot, frame, dump, and the program's own commands that
// take the rest of their line as it stands (print).
bool StepObservesScreen(const ScriptStep& step);

// Runs one step. Returns false when a shot, frame or dump could not be written (reason on standard
// error). kQuit is not run here: the caller decides how a run ends.
bool RunScriptStep(const ScriptStep& step);

}  // namespace qx
