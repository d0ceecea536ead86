// The content of a content folder in resolved form: texts in the device code page, references
// as record numbers. Made from the sources (source.cpp) or by synth (synth.cpp) and compiled
// into databases (compile.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/pdb.h"

namespace qlx {

constexpr int kSectionCount = 15;
constexpr int kMaxTables = kTableLinkMax;
constexpr int kMaxAppendixFCategories = 7;
// The panel list leaves this record out; the builder keeps a placeholder there.
constexpr uint32_t kHiddenPanelRecord = 22;
constexpr int kMaxPanelNumbers = 15;
constexpr int kMaxPanelText = 999;
constexpr size_t kMaxBandText = 49;

// Section headings in the order of the test record's fields 1 to 15.
extern const char* const kSectionHeadings[kSectionCount];

struct Test {
  std::string name;
  std::array<std::string, kSectionCount> sections;
};

struct DetailEntry {
  std::string name;
  std::vector<uint32_t> tests;  // record numbers of QLXest.pdb
};

struct IndexEntry {
  std::string name;
  std::vector<uint32_t> tests;        // empty for a sub-index heading
  std::vector<DetailEntry> details;   // only for a sub-index heading
};

struct SystemRow {
  uint32_t test = 0;
  std::string name;  // as listed
};

struct SystemCategory {
  std::string name;
  std::vector<SystemRow> rows;
};

struct AppendixItem {
  std::string title;
  std::string body;
};

struct AppendixCategory {
  std::string name;
  std::vector<AppendixItem> items;
};

struct SingleEntry {
  std::string title;
  std::string body;
};

struct PanelEntry {
  bool panel = false;  // a panel (long form) or a single test (short form)
  std::string name;
  std::string cpt;
  std::string specimen;
  std::vector<uint32_t> includes;  // 0-based indexes into Content::panels
};

struct Content {
  std::vector<Test> tests;
  std::vector<IndexEntry> mainIndex;  // any order; sorted when compiled
  std::vector<SystemCategory> systems;
  std::vector<std::string> tables;    // table n is tables[n - 1]
  std::vector<AppendixCategory> appendixA, appendixD, appendixE, appendixF;
  std::vector<SingleEntry> appendixC;
  std::vector<std::string> annotations;
  std::vector<PanelEntry> panels;
  bool hasBibliography = false;
  std::string bibliography;
};

}  // namespace qlx
