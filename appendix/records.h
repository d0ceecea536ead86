// Record layouts of the appendix databases and the annotation database, split from a decoded
// record. Every split is bounded by the record's length: a text runs to its NUL or to the end of
// the record, and a record too short for its fixed numbers does not split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Category record: unused number, first and last sub-item record (inclusive), name.
struct AppendixCategory {
  uint32_t number;
  uint32_t first;
  uint32_t last;
  std::string_view name;
};

// Sub-item record: target record (whose body is shown), unused number, title, body.
struct AppendixItem {
  uint32_t target;
  uint32_t number;
  std::string_view title;
  std::string_view body;
};

// Single-level record (nursing diagnoses): unused number, title, body.
struct AppendixEntry {
  uint32_t number;
  std::string_view title;
  std::string_view body;
};

// The views point into `record`, which must outlive them.
bool SplitAppendixCategory(const unsigned char* record, size_t length, AppendixCategory* out);
bool SplitAppendixItem(const unsigned char* record, size_t length, AppendixItem* out);
bool SplitAppendixEntry(const unsigned char* record, size_t length, AppendixEntry* out);
// Annotation record: unused number, then the annotation text.
bool SplitAnnotation(const unsigned char* record, size_t length, std::string_view* text);
