// Where a printed PDF goes, and writing it there without leaving a half-written file.
#pragma once

#include <string>

// The user's documents folder: the XDG_DOCUMENTS_DIR of the user-dirs.dirs file (in
// $XDG_CONFIG_HOME, else ~/.config) when that folder exists, else ~/Documents when it exists,
// else the home folder; empty without a home folder.
std::string DocumentsFolder();

// A file name made of `name`: every character that a file name cannot hold or that would
// mislead ('/', control characters, a leading dot) replaced, cut to a sensible length.
std::string SafeFileName(const std::wstring& name);

// Writes `bytes` as a new file "stem.pdf" in `folder`, or "stem (2).pdf" and so on when the name
// is taken: an existing file is never replaced. The file appears whole or not at all. `path`
// receives the file written; false, with `error` said, when it cannot be.
bool WriteNewPdf(const std::string& folder, const std::string& stem, const std::string& bytes, std::string* path,
                 std::string* error);

// Writes `bytes` to `path`, replacing what is there; the file appears whole or not at all.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* error);
