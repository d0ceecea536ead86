// Reading the hand-editable content sources (docs/content-source.md) into resolved content.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/qlxpack/model.h"

namespace qlx {

// Problems found while reading, each "FILE:LINE: message" (or "FILE: message").
struct Diagnostics {
  std::vector<std::string> errors;
  std::vector<std::string> notes;
  void Error(const std::string& file, int line, const std::string& message);
  // "FILE:LINE:COLUMN: message" (column counted in characters from 1).
  void Error(const std::string& file, int line, int column, const std::string& message);
  void Note(const std::string& message) { notes.push_back(message); }
};

// One line of a source file after decoding: the code-page text and its 1-based number.
struct SourceLine {
  int number = 0;
  std::string text;
};

// Decodes UTF-8 source bytes into code-page lines: strips a byte-order mark and CR before LF,
// refuses invalid UTF-8 (at the column where it starts), control characters other than TAB and
// characters with no place in the device code page (every one on the line, each with its column
// and, where there is one, the inline markup that writes it). Comment lines are dropped.
std::vector<SourceLine> DecodeSourceText(const std::string& bytes, const std::string& file, Diagnostics& diag);

// Reads the whole source tree SRC. Errors go to `diag`; the content is only meaningful when
// there are none. `figureFiles` receives the JPEG files of SRC/images.
Content ReadSources(const std::filesystem::path& src, Diagnostics& diag,
                    std::vector<std::filesystem::path>* figureFiles);

}  // namespace qlx
