// The texts of the content as the search index holds them and the search window shows them: one
// row per test section, table, appendix text, panel and bibliography reference, in plain UTF-8
// (special characters as their letters, tags removed, character references decoded, blanks
// collapsed). The same code makes the index (qlxpack) and the titles and snippets of results
// (the program), so both always agree.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_index.h"

// The decoded records of the content databases of one folder, each file read once when first
// asked for. Missing files and unreadable records read as empty.
class ContentRecords {
 public:
  // `folder` ends with '/' (or is empty for the current directory).
  explicit ContentRecords(std::string folder) : folder_(std::move(folder)) {}
  unsigned Count(const char* file);
  // Record n decoded; empty when it cannot be read.
  std::string Record(const char* file, unsigned n);

 private:
  const std::string& Image(const char* file);
  std::string folder_;
  std::map<std::string, std::string> images_;
};

// Record text (device code page, inline markup, HTML) as plain UTF-8.
std::string PlainText(std::string_view recordText);

// The row of one place (kind, record, part as in search::IndexRow); false when its record
// cannot be read or holds no text there.
bool IndexRowOf(ContentRecords& content, search::RowKind kind, uint32_t record, int32_t part,
                search::IndexRow* row);

// Every row of the content, given to `take` one at a time in row-number order (search::RowidOf:
// the sections heading by heading, then the tables, appendices, panels and bibliography).
void ForEachIndexRow(ContentRecords& content, const std::function<void(search::IndexRow&&)>& take);
// The same rows as a list.
std::vector<search::IndexRow> AllIndexRows(ContentRecords& content);

// The database of appendix `letter` ('A', 'C', 'D', 'E', 'F') whose records the rows name.
const char* AppendixItemFile(char letter);
