// The monograph document builder: a test's record of "QLXest.pdb" (a 4-byte number, then the
// name and fifteen section texts, each ended by a zero byte), the sections it offers, and the
// HTML sent to the monograph window's view for one section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win.h"

constexpr int kFirstSection = 2;
constexpr int kLastSection = 16;
constexpr int kSectionCount = 15;
constexpr int kTestFields = 16;

// Heading of section number s (2 to 16), or null.
const wchar_t* SectionHeading(int section);

// The fields of a test record of `length` decoded bytes: field 0 the name, fields 1 to 15 the
// sections. A field whose end lies beyond the record is cut at the record's end; fields that
// start beyond it are empty. Returns the number at offset 0 (0 when the record is shorter).
struct TestFields {
  const char* text[kTestFields];
  size_t length[kTestFields];
};
uint32_t SplitTestRecord(const unsigned char* record, size_t length, TestFields* fields);

// Loads the record of g_nMonographRecord, fills the section list, shows currentSection (or the
// first present of sections 2, 3 and 5) and repaints the monograph window.
void ShowMonograph();
// Sends section s's page to the view, then "</body></html>" and the end of the document, and
// focuses the view.
void AddSectionText(int section);
// The page text of section s of the loaded record, as the view is given it (without the
// highlighted words of a search); empty when the section is absent or nothing is loaded.
std::wstring SectionPageText(int section);
// Releases the loaded record.
void FreeMonographRecord();
// Section number of row r of the section list; 0 for no such row.
int SectionOfRow(int row);
int SectionRowCount();

// The display name of test `testNo` (field 0, widened, markup kept) into `name` (room for `size`
// characters). Left unchanged when the database or the record cannot be read.
void TestNameOf(int testNo, wchar_t* name, size_t size);

// Records test `testNo` in the history under its name from the test database (AddToHistory).
void AddTestToHistory(int testNo);
