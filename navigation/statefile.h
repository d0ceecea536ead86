// The small text state files of the content folder ("Navigation.txt", "History.txt",
// "Preference.txt", "Dispref.001"): whole-file reads, appends, truncation at a position, and
// replacement. Every change is one step that a crash (even a kill) leaves done or not done: a
// replacement writes a temporary file beside the file and renames it over it, an append adds its
// text whole or not at all, a truncation cuts the file where it lies in one call. A change made of
// several steps is grouped by a StateFileEdit into one step. Replaced and cut files are
// made durable when the program is idle. Every operation opens, works and closes; nothing stays
// open between calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Full narrow path of a state file in the content folder.
std::string StateFilePath(const wchar_t* name);

bool StateFileExists(const wchar_t* name);

// The whole file, or false when it cannot be opened or read.
bool ReadStateFile(const wchar_t* name, std::string* out);

// Size in bytes, or -1 when there is no regular file under the name.
long StateFileSize(const wchar_t* name);

// Reads up to `n` bytes at `offset`; returns the count read, -1 on failure.
long ReadStateFileAt(const wchar_t* name, long offset, char* buf, long n);

// Appends to an existing file (create = false) or creates it when missing (create = true). The
// text is added whole or not at all.
bool AppendStateFile(const wchar_t* name, std::string_view text, bool create = false);

// Cuts an existing file at `length` bytes, in place (a file no longer than that is left alone).
bool TruncateStateFile(const wchar_t* name, long length);

// Replaces the file's contents as one step: written to "<name>.tmp" beside it and renamed over it,
// so that a killed program leaves either the old file or the new one. With mustExist, a missing
// file is left missing and false is returned. Making the new contents durable (fsync) waits for
// the program to be idle (FlushStateFiles), off the way from an input to its painted frame: a
// power cut may lose the last replacement, never leave a broken file.
bool ReplaceStateFile(const wchar_t* name, std::string_view text, bool mustExist);

// ReplaceStateFile made when the program is next idle (FlushStateFiles), after the frame in
// progress is presented, rather than now: on the way from an input to its frame, renaming over a
// file makes the file system write the new one out at once. Until then the old contents stay in
// the file, which a killed program leaves as it was; any use of the file by name first makes the
// replacement, so everything reads the new contents; a later replacement supersedes it. With
// mustExist, a missing file is left missing and false is returned at once. True says only that the
// replacement waits: should it fail when it is made (the file gone, a write or rename refused),
// `failed` is called then, for the caller to undo what it did on the strength of the new contents
// (the file keeps the old ones).
bool ReplaceStateFileWhenIdle(const wchar_t* name, std::string_view text, bool mustExist,
                              void (*failed)() = nullptr);

// Makes the replacements waiting for the program to be idle, then makes the files replaced or
// cut since the last flush durable: each file and its folder synced
// to disk. Asked for as idle work by every replacement and cut; callable directly.
void FlushStateFiles();
// Makes the replacements waiting for the program to be idle now, leaving their durability to the
// flush: for code that is about to write the files by other means (a test's or fuzz target's
// setup), which a waiting replacement would otherwise overwrite later.
void MakeWaitingReplacements();
// Files replaced or cut and not yet flushed, and replacements not yet made.
size_t UnflushedStateFiles();
// Groups the changes made to one state file while it lives into one step when it ends (an append
// when the group only added to the end, a cut when it only cut the end, else a replacement): the
// reads and changes of the file in between see and change a copy held in memory, and the file
// holds either what it held before the group or everything the group did. Without a readable
// file, or inside another group, the changes go to the file one by one as usual.
class StateFileEdit {
 public:
  explicit StateFileEdit(const wchar_t* name);
  ~StateFileEdit();
  StateFileEdit(const StateFileEdit&) = delete;
  StateFileEdit& operator=(const StateFileEdit&) = delete;

 private:
  bool active_ = false;
};

// Fault injection for tests: when the hook returns true for a step on a path, that step fails.
// Sync is the fsync of a replaced file or of its folder when the program is idle.
enum class StateFileStep { Open, Read, Write, Rename, Truncate, Sync };
typedef bool (*StateFileFaultHook)(StateFileStep step, const std::string& path);
void SetStateFileFaultHook(StateFileFaultHook hook);
