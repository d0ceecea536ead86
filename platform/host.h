// Program entry on the desktop: parses the command line, sets up the platform with the chosen
// presenter (an SDL2 window or headless) and the optional automation script, then calls the
// application's WinMain.
//
//   quellix [--headless] [--scale N] [--content DIR] [--script FILE|-] [--help] [--version]
//
// Unknown flags, a flag without its value (a following flag is not taken as the value) and a
// --content that names no folder print a usage line to standard error and end with status 2.
#pragma once
#include <string>
#include "platform/win.h"

typedef int (*QxWinMain)(HINSTANCE inst, HINSTANCE prev, LPWSTR cmdLine, int show);

struct QxOptions {
  bool headless = false;
  double scale = 0;          // 1 to 20, whole or not; 0: chosen from the display size
  std::wstring contentDir;   // empty: the content folder rule applies
  std::string script;        // empty: no script; "-": standard input
};

// What the program says about itself; set before QxRun (the defaults suit a test program).
struct QxProgramInfo {
  const char* name = "quellix";   // --version, the window's class name and icon name
  const char* version = "";
  const char* summary = "";       // the line under the usage in --help
  const char* epilogue = "";      // closing paragraphs of --help (may be empty)
  // Runs once the command line is read, before any window opens; a status >= 0 ends the run
  // with that status.
  int (*preflight)() = nullptr;
};
void QxSetProgramInfo(const QxProgramInfo& info);
const QxProgramInfo& QxGetProgramInfo();

// Options of the running program (after QxRun has parsed them).
const QxOptions& QxGetOptions();

// Runs the program; returns the process exit status.
int QxRun(int argc, char** argv, QxWinMain winMain);

// What closing the desktop window does (the application makes it act as its Exit command).
// Without a handler, closing the desktop window ends the run like the script command quit.
void QxSetDesktopCloseHandler(void (*handler)());

// Work for the moments the program is idle: `task` runs once, after the screen has been presented
// and while the program waits for input with nothing left to handle, or when the run ends,
// whichever comes first; so it never stands between an input and its painted frame. Asking again
// for a task that has not run yet changes nothing. A task that `changesScreen` (the rest of a page
// laid out) also runs before a script command that looks at the screen (shot, frame, dump, print),
// as for a user who stops to look.
void QxRunWhenIdle(void (*task)(), bool changesScreen = false);

// A script command of the program's own (for example "print FILE"). The command runs `run` with
// the rest of the line (blanks around it removed) once every pending message has been handled;
// `run` returns false, after saying why on standard error, when the command failed, which ends a
// --script run with status 1. With `typesRest`, `run` gets an empty text and the rest of the line
// is then typed exactly as `type` types it. Adding a name again replaces its command.
void QxAddScriptCommand(const char* name, bool (*run)(const std::string& rest), bool typesRest = false);
