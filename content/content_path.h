// Where the content folder is and how a content file's full path is made.
//
// The content folder is found from the running program's own location: the program folder
// itself, or, when the program lives in the mirrored package tree
// ".../Norvane QLX Program 1.1/Norvane/QLX 1.1/", the same place in the content package tree
// ".../Norvane QLX Content 1.1/Norvane/QLX 1.1/". The --content DIR flag overrides the rule.
#pragma once

#include <cstddef>
#include <string>

// Size of the path buffer that callers of BuildContentPath declare.
constexpr size_t kContentPathBuffer = 200;

// Paths are narrowed and widened byte for byte through the device code page, as the platform
// widens the program's own path: a file name's bytes come back exactly as the file system holds
// them, whatever their encoding.

// Writes the narrow full path of the content file `name` into `out` (room for
// kContentPathBuffer bytes, or `outSize` bytes). Names may use '\' as the folder separator
// ("images\AF1.jpg"); it becomes '/'. A path that does not fit leaves `out` empty, so opening it
// fails cleanly. Nothing is cached: the rule is applied afresh on every call.
void BuildContentPath(const wchar_t* name, char* out);
void BuildContentPath(const wchar_t* name, char* out, size_t outSize);

// The same full path, without a length limit.
std::string ContentPath(const wchar_t* name);

// The wide form of a narrow path made by BuildContentPath, for the wide-character file functions.
std::wstring WidePathFromNarrow(const char* path);

// Uses `dir` as the content folder instead of the rule (the --content DIR flag). A relative
// `dir` is taken from the current directory at the time of the call. An empty `dir` restores the
// rule.
void SetContentFolderOverride(const std::wstring& dir);

// The content folder in use, ending with '/'.
std::wstring ContentFolder();

// The rule itself, as a pure function: the content folder (ending with '/') for a program whose
// full path is `programPath` ('/'-separated). Programs outside the mirrored package tree, and
// programs whose folder has too few levels above the package marker to mirror, use their own
// folder.
std::wstring ContentFolderForProgram(const std::wstring& programPath);

// The full wide path of content file `name` for a program at `programPath`.
std::wstring ContentPathForProgram(const std::wstring& programPath, const wchar_t* name);
