// Records of the index databases, split into their fields. The record bytes come from outside,
// so every split is bounded by the record's length: a text without its zero byte ends at the
// record's end, and a field that would start beyond it is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "QLXIdxMst.pdb" and "QLXTstName.pdb": own record number, unused, first and last detail record
// of "QLXIdxDtl.pdb", name with markup, test list.
struct IndexRecord {
  uint32_t self;
  uint32_t unused;
  uint32_t firstDetail;
  uint32_t lastDetail;
  std::string name;
  std::string tests;
};
// False for a record too short to hold its numbers.
bool SplitIndexRecord(const unsigned char* record, size_t length, IndexRecord* out);

// "QLXIdxDtl.pdb": own record number, unused, name with markup, test list.
struct DetailRecord {
  uint32_t self;
  uint32_t unused;
  std::string name;
  std::string tests;
};
bool SplitDetailRecord(const unsigned char* record, size_t length, DetailRecord* out);

// "QLXSCtMst.pdb" (unused, first and last test row of "QLXSScDtl.pdb", category name) and
// "QLXSScDtl.pdb" (unused, unused, test record of "QLXest.pdb", test name with markup): three
// numbers and a name.
struct SystemRecord {
  uint32_t numbers[3];
  std::string name;
};
bool SplitSystemRecord(const unsigned char* record, size_t length, SystemRecord* out);

// The name field of a record of "QLXest.pdb" (after its 4-byte test number).
bool SplitTestName(const unsigned char* record, size_t length, uint32_t* testNo, std::string* name);

// The test numbers of a test list: decimal numbers separated by ","; each piece is read as the
// standard conversion reads it (leading blanks skipped, stops at the first non-digit), so an empty
// piece is 0. There is one number more than there are commas.
std::vector<int> ParseTestNumbers(const std::wstring& list);

// An icon index of the lookup lists: 0 sub-index, 1 several tests, 2 one test.
int EntryKind(const std::string& tests);
