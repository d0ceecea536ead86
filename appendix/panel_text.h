// Records of the organ/disease panels database ("QLXAppBOD.pdb") and the plain text a panel shows.
//
// A record is a 32-bit big-endian panel number followed by four zero-terminated texts: name, CPT
// code, specimen and a number list "~n~n~...~". The first number of the list takes no part in the
// text; a list of exactly one number marks a single test (short form: name and code); otherwise
// numbers 2 to k are the records of the included tests, each supplying its own name and code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The record left out of the panel list.
constexpr uint32_t kHiddenPanelNumber = 22;

struct PanelRecord {
  uint32_t number = 0;
  std::string name, cpt, specimen, numbers;
};

// Splits a decoded record; false when it is too short to hold the panel number. Texts missing at
// the end of the record are empty; a last text without its terminator ends with the record.
bool SplitPanelRecord(const unsigned char* record, size_t length, PanelRecord* out);

// Record n of the open panel database, read, decoded and split; false when it cannot be read
// (the reader has told the user) or is too short.
bool ReadPanelRecord(FILE* db, int n, PanelRecord* out);

// The numbers of a "~n~n~" list: each text between two '~' read as a decimal integer the way the
// standard conversion reads it (leading blanks, a sign, digits; anything else ends it; values
// beyond the int range are clamped). A text without a closing '~' is not a number. Any count
// and any length are taken.
std::vector<int> PanelNumbers(std::string_view list);

// Reads the included test of record n into `out`; false when it cannot be read.
using PanelReader = std::function<bool(int n, PanelRecord* out)>;

// The panel's text, lines separated by CR LF: the name and "CPT Code = " line; unless the list
// holds exactly one number, the specimen, a blank line, "This panel includes:" and one line
// "name [code]" for each included test ("Test n (not available)" when its record cannot be read).
std::string PanelText(const PanelRecord& panel, const PanelReader& readIncluded);

// Texts of up to this many characters show without a scroll bar.
constexpr size_t kPanelTextNoScrollMax = 420;
