// The small text state files of the content folder ("Navigation.txt", "History.txt",
// "Preference.txt", "Dispref.001"): whole-file reads, appends, truncation at a position, and
// replacement that never leaves a half-written file (a temporary file beside it, renamed over it).
// Every operation opens, works and closes; nothing stays open between calls.
#pragma once

#include <string>
#include <string_view>

// Full narrow path of a state file in the content folder.
std::string StateFilePath(const wchar_t* name);

bool StateFileExists(const wchar_t* name);

// The whole file, or false when it cannot be opened or read.
bool ReadStateFile(const wchar_t* name, std::string* out);

// Size in bytes, or -1 when the file cannot be opened.
long StateFileSize(const wchar_t* name);

// Reads up to `n` bytes at `offset`; returns the count read, -1 on failure.
long ReadStateFileAt(const wchar_t* name, long offset, char* buf, long n);

// Appends to an existing file (create = false) or creates it when missing (create = true).
bool AppendStateFile(const wchar_t* name, std::string_view text, bool create = false);

// Cuts an existing file at `length` bytes.
bool TruncateStateFile(const wchar_t* name, long length);

// Replaces the file's contents as one step: written to "<name>.tmp" beside it and renamed over it.
// With mustExist, a missing file is left missing and false is returned.
bool ReplaceStateFile(const wchar_t* name, std::string_view text, bool mustExist);

// Fault injection for tests: when the hook returns true for a step on a path, that step fails.
enum class StateFileStep { Open, Read, Write, Rename, Truncate };
typedef bool (*StateFileFaultHook)(StateFileStep step, const std::string& path);
void SetStateFileFaultHook(StateFileFaultHook hook);
