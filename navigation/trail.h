// The navigation trail: "Navigation.txt", a stack of places in the content folder, and
// CurrentPlace, the place now on screen.
//
// File format: single-byte text without line breaks; a leading ";" followed by entries, each
// "CODE@major@minor@testNo;" with decimal numbers. The first entry is the base entry, always an
// "M" entry; its reset form (";M@1@0@0;") is exactly 9 bytes, which the resume relies on.
#pragma once

#include "navigation/statefile.h"

#include <cstdint>
#include <string>

struct Place {
  char code[8];   // one letter: M T S A B C D E F G (at most 7 characters kept)
  int32_t major;
  int32_t minor;
  int32_t testNo;
};

extern Place CurrentPlace;

// Sets CurrentPlace.code (cut to 7 characters).
void SetPlaceCode(const char* code);

// Standard decimal conversion: optional '-', digits, stops at the first non-digit; out-of-range
// values are clamped. Used for every number of the state files.
int32_t DecimalValue(const char* text);

// Creates the missing state files, sets CurrentPlace to ("M", 0, 0, 0), sets the History button
// by whether "History.txt" is empty, and pops the section stack of an existing "Preference.txt".
void InitNavigationFiles();

// Groups the trail changes made while it lives (pops, appends) into one replacement of the file,
// so that a crash leaves the trail as it was before or as it is after, never without its base
// entry. Every change of the trail made of more than one step runs inside one.
class TrailEdit {
 public:
  TrailEdit();

 private:
  StateFileEdit edit_;
};

// Appends CurrentPlace as a new entry (the file must exist).
void AppendPlace();

// The last entry, located by scanning backwards from the end of the file: its text (code,
// numbers and the closing ";") and the offset of its first byte. Also hides the main window's
// More list. Returns false when the file is missing, unreadable or holds no entry; the scan stops
// at the start of the file and on a failed read.
bool PeekLastEntry(std::string* entry, long* position);

// Removes the last entry, whatever its code.
void PopLastEntry();
// Removes the last entry unless it starts with "M".
void PopLastEntryUnlessBase();

// Rewrites an existing file as the base entry of tab 1, 2 or 3 alone (";M@<tab>@0@0;").
void ResetTrail(int tab);

// The base entry's major (tab) and minor (item); false when the file cannot be read.
bool ReadBaseEntry(int* tab, int* item);

// When fileLength is at least 10, the second entry's major and minor go into CurrentPlace.
void ReadSecondEntry(long fileLength);

// Splits an entry into CurrentPlace; missing numbers become 0.
void ParseEntry(const char* entry);

// Peeks the last entry. With replace 1 and the entry exactly "S@0@0@0;": pops it, appends
// "S@0@1@0;" and returns 0. Otherwise pops it when it starts with "S" and returns 1.
int SettleSystemEntry(int replace);

// Size of "Navigation.txt" in bytes, -1 when it cannot be opened.
long TrailFileSize();
