// Script commands (see docs/automation.md): parsing into steps and running a step.
#include "platform/host/script.h"

#include <cctype>
#include <chrono>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/internal.h"

namespace qx {
namespace {

// Pairs a script key name with its virtual-key code; KeyNameSteps searches the table in order and
// compares names without regard to case.
struct NamedKey {
  const char* name;
  UINT vk;
};
// The keys a script can press by name; the desktop window maps its own keys onto the same ones.
constexpr NamedKey kNamedKeys[] = {
    {"Up", VK_UP},         {"Down", VK_DOWN},     {"Left", VK_LEFT},       {"Right", VK_RIGHT},
    {"Enter", VK_RETURN},  {"Escape", VK_ESCAPE}, {"Backspace", VK_BACK},  {"Delete", VK_DELETE},
    {"Tab", VK_TAB},       {"Home", VK_HOME},     {"End", VK_END},         {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT}, {"Space", VK_SPACE},
};

// Lengths are compared first, so "up" matches "Up" while "Upper" fails before the loop; bytes pass
// through unsigned char so characters above 127 never give tolower a negative argument.
bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Key down, then key up, in that order; only the down step carries the modifiers, and the up step
// keeps the struct's defaults of false.
void Press(UINT vk, bool ctrl, bool shift, std::vector<ScriptStep>* steps) {
  ScriptStep down;
  down.kind = ScriptStep::kKeyDown;
  down.vk = vk;
  down.ctrl = ctrl;
  down.shift = shift;
  steps->push_back(down);
  ScriptStep up;
  up.kind = ScriptStep::kKeyUp;
  up.vk = vk;
  steps->push_back(up);
}

// A whole decimal integer within the range a screen coordinate may sensibly take.
bool ParseCoordinate(const std::string& s, int* out) {
  // strtol on an empty string stops at its terminator and would yield 0, so emptiness is refused
  // here.
  if (s.empty()) return false;
  // Cleared so an ERANGE left by an earlier call is not taken for this one's overflow.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // Trailing text such as "12px" is refused, while a leading sign passes: "+5" gives 5 and "-3"
  // gives -3.
  if (errno != 0 || *end != '\0' || v < -100000 || v > 100000) return false;
  *out = static_cast<int>(v);
  return true;
}

// Any run of whitespace separates words, and none is empty: "  10   20 " gives {"10", "20"}.
std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// An empty path writes to standard output and always succeeds; a file is opened in binary mode so
// the dump's line break is written unchanged.
bool WriteDump(const std::string& path) {
  std::string dump = DumpWindows();  // one line, ended by its line break
  if (path.empty()) {
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    std::fflush(stdout);
    return true;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "dump: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(dump.data(), 1, dump.size(), f) == dump.size();
  // fclose runs even after a short write, and its failure counts too, since buffered bytes may
  // only fail to reach the file when it closes.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::fprintf(stderr, "dump: cannot write %s\n", path.c_str());
  return ok;
}

// A command the program adds: typesRest true types the rest of the line as characters after the
// kProgram step; false hands run the trimmed rest.
struct ProgramCommand {
  std::string name;
  bool (*run)(const std::string& rest);
  bool typesRest;
};
// A function-local static, so a registration made from another static initialiser finds the vector
// already constructed.
std::vector<ProgramCommand>& ProgramCommands() {
  static std::vector<ProgramCommand> commands;
  return commands;
}
// The returned pointer is used at once: an append in QxAddScriptCommand may move the vector's
// elements.
const ProgramCommand* FindProgramCommand(const std::string& name) {
  for (const ProgramCommand& c : ProgramCommands())
    if (c.name == name) return &c;
  return nullptr;
}
}  // namespace

// Names of one byte skip the named table and the Ctrl forms. "ctrl+q" is six bytes and gives a
// press of 'Q' with ctrl set.
bool KeyNameSteps(const std::string& name, std::vector<ScriptStep>* steps) {
  if (name.size() > 1) {
    for (const NamedKey& k : kNamedKeys) {
      if (EqualsNoCase(name, k.name)) {
        Press(k.vk, false, false, steps);
        return true;
      }
    }
    // Ctrl and Shift with a letter.
    if (name.size() == 12 && EqualsNoCase(name.substr(0, 11), "Ctrl+Shift+") &&
        std::isalpha(static_cast<unsigned char>(name[11]))) {
      Press(static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[11]))), true, true, steps);
      return true;
    }
    // Ctrl with a letter (Ctrl+Q is the application's accelerator).
    if (name.size() == 6 && EqualsNoCase(name.substr(0, 5), "Ctrl+") &&
        std::isalpha(static_cast<unsigned char>(name[5]))) {
      Press(static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[5]))), true, false, steps);
      return true;
    }
  }
  // A multi-byte name such as "é" fails the checks above and arrives here as one wide character; a
  // space, control characters, DEL and the replacement character are refused, and "Space" is the
  // way to press a space.
  std::wstring wide = WideFromUtf8(name);
  if (wide.size() != 1 || wide[0] <= L' ' || wide[0] == 0x7F || wide[0] == L'\xFFFD') return false;
  wchar_t ch = wide[0];
  // Letters and digits are keys of the keyboard: key down with their virtual key (the loop's
  // TranslateMessage types the character), key up. Other characters can only be typed.
  if (ch >= L'a' && ch <= L'z') Press(static_cast<UINT>(ch - L'a' + 'A'), false, false, steps);
  else if (ch >= L'A' && ch <= L'Z') Press(static_cast<UINT>(ch), false, true, steps);
  else if (ch >= L'0' && ch <= L'9') Press(static_cast<UINT>(ch), false, false, steps);
  else TypedCharSteps(ch, steps);
  return true;
}

void TypedCharSteps(wchar_t ch, std::vector<ScriptStep>* steps) {
  ScriptStep step;
  step.kind = ScriptStep::kChar;
  step.ch = ch;
  steps->push_back(step);
}

// Only the first space or tab after the command is dropped, so "type  hi" types " hi" with its
// leading space.
bool ParseScriptLine(const std::string& rawLine, std::vector<ScriptStep>* steps, std::string* error) {
  std::string line = rawLine;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == '#') return true;

  size_t cmdStart = line.find_first_not_of(" \t");
  size_t cmdEnd = line.find_first_of(" \t", cmdStart);
  std::string cmd = line.substr(cmdStart, cmdEnd == std::string::npos ? std::string::npos : cmdEnd - cmdStart);
  std::string rest = cmdEnd == std::string::npos ? std::string() : line.substr(cmdEnd + 1);
  std::vector<std::string> args = SplitWords(rest);

  // The step is reused, so the pause and the stylus-up keep the same X and Y as the stylus-down.
  if (cmd == "hold") {
    int x, y;
    if (args.size() != 2 || !ParseCoordinate(args[0], &x) || !ParseCoordinate(args[1], &y)) {
      *error = "hold needs two whole numbers X Y";
      return false;
    }
    ScriptStep step;
    step.x = x;
    step.y = y;
    step.kind = ScriptStep::kDown;
    steps->push_back(step);
    step.kind = ScriptStep::kPause;
    step.ms = kHoldPauseMs;
    steps->push_back(step);
    step.kind = ScriptStep::kUp;
    steps->push_back(step);
    return true;
  }
  // Checked before the remaining built-ins, so a registered name such as "tap" takes its place;
  // "hold" is matched first and cannot be replaced.
  if (const ProgramCommand* program = FindProgramCommand(cmd)) {
    ScriptStep step;
    step.kind = ScriptStep::kProgram;
    step.path = cmd;
    step.text = program->typesRest ? std::string() : Trim(rest);
    steps->push_back(step);
    if (program->typesRest)
      for (wchar_t ch : WideFromUtf8(rest)) TypedCharSteps(ch, steps);
    return true;
  }
  // tap gives a stylus-down and a stylus-up; down and up give only their own step.
  if (cmd == "tap" || cmd == "down" || cmd == "up") {
    int x, y;
    if (args.size() != 2 || !ParseCoordinate(args[0], &x) || !ParseCoordinate(args[1], &y)) {
      *error = cmd + " needs two whole numbers X Y";
      return false;
    }
    ScriptStep step;
    step.x = x;
    step.y = y;
    if (cmd != "up") {
      step.kind = ScriptStep::kDown;
      steps->push_back(step);
    }
    if (cmd != "down") {
      step.kind = ScriptStep::kUp;
      steps->push_back(step);
    }
    return true;
  }
  // Exactly one word is required; the error quotes the trimmed rest, whatever it held.
  if (cmd == "key") {
    if (args.size() != 1 || !KeyNameSteps(args[0], steps)) {
      *error = "unknown key '" + Trim(rest) + "'";
      return false;
    }
    return true;
  }
  // The rest as it stands, one kChar step per wide character; an empty rest gives no steps and
  // still succeeds.
  if (cmd == "type") {
    for (wchar_t ch : WideFromUtf8(rest)) TypedCharSteps(ch, steps);
    return true;
  }
  // The trimmed rest is the path, so a file name may contain inner spaces.
  if (cmd == "shot" || cmd == "frame") {
    if (Trim(rest).empty()) {
      *error = cmd + " needs a file name";
      return false;
    }
    ScriptStep step;
    step.kind = cmd == "shot" ? ScriptStep::kShot : ScriptStep::kFrame;
    step.path = Trim(rest);
    steps->push_back(step);
    return true;
  }
  if (cmd == "dump") {
    ScriptStep step;
    step.kind = ScriptStep::kDump;
    // An empty path here sends the dump to standard output in WriteDump.
    step.path = Trim(rest);
    steps->push_back(step);
    return true;
  }
  if (cmd == "quit") {
    if (!args.empty()) {
      *error = "quit takes no arguments";
      return false;
    }
    ScriptStep step;
    step.kind = ScriptStep::kQuit;
    steps->push_back(step);
    return true;
  }
  *error = "unknown command '" + cmd + "'";
  return false;
}

// A kProgram step looks up its command by name again, so the answer follows the registration in
// force when asked.
bool StepObservesScreen(const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::kShot:
    case ScriptStep::kFrame:
    case ScriptStep::kDump:
      return true;
    case ScriptStep::kProgram: {
      const ProgramCommand* program = FindProgramCommand(step.path);
      return program && !program->typesRest;
    }
    default:
      return false;
  }
}

// A kProgram step whose name is no longer registered runs nothing and reports success.
bool RunScriptStep(const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::kDown:
      StylusDown(step.x, step.y);
      return true;
    case ScriptStep::kUp:
      StylusUp(step.x, step.y);
      return true;
    case ScriptStep::kKeyDown:
      KeyDown(step.vk, step.ctrl, step.shift);
      return true;
    case ScriptStep::kKeyUp:
      KeyUp(step.vk);
      return true;
    case ScriptStep::kChar:
      CharTyped(step.ch);
      return true;
    case ScriptStep::kShot:
      if (!WriteScreenPng(step.path)) {
        std::fprintf(stderr, "shot: cannot write %s\n", step.path.c_str());
        return false;
      }
      return true;
    case ScriptStep::kFrame:
      if (!WriteFramePng(step.path)) {
        std::fprintf(stderr, "frame: cannot write %s\n", step.path.c_str());
        return false;
      }
      return true;
    case ScriptStep::kDump:
      return WriteDump(step.path);
    case ScriptStep::kQuit:
      return true;
    case ScriptStep::kPause:
      // Blocks the calling thread for the whole pause, kHoldPauseMs for a hold.
      std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
      return true;
    case ScriptStep::kProgram:
      if (const ProgramCommand* program = FindProgramCommand(step.path)) return program->run(step.text);
      return true;
  }
  // Reached only for a kind value outside the enumerators.
  return true;
}

}  // namespace qx

// Registering a name again replaces its function and flag in place, so each name appears once;
// steps already parsed hold only the name and run the new function.
void QxAddScriptCommand(const char* name, bool (*run)(const std::string& rest), bool typesRest) {
  for (qx::ProgramCommand& c : qx::ProgramCommands())
    if (c.name == name) {
      c.run = run;
      c.typesRest = typesRest;
      return;
    }
  qx::ProgramCommands().push_back({name, run, typesRest});
}
