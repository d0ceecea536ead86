// Compiling resolved content into the content databases, and installing a content folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/qlxpack/model.h"

namespace qlx {

struct Database {
  std::string file;                  // "QLXest.pdb"
  std::vector<std::string> records;  // plain record bytes, record 1 first
};

// Every database of a content folder, in the order of DatabaseLayouts(). The Main Index and the
// Test Name list are sorted here; sub-index entries, body-system rows and appendix items get
// their record numbers in the order given.
std::vector<Database> CompileContent(const Content& content);

// Writes the databases into `dir`. False with a message when a file cannot be written.
bool WriteDatabases(const std::vector<Database>& dbs, const std::filesystem::path& dir, std::string* error);

// Builds a content folder in a staging folder inside `out` with `fill`, then moves the files into
// `out` (creating it), so a failure leaves `out` as it was. Files of `out` that the build does not
// make are kept; "Dispref.001" is written, holding "1", only when `out` has none.
bool InstallContentFolder(const std::filesystem::path& out,
                          const std::function<bool(const std::filesystem::path& stage, std::string* error)>& fill,
                          std::string* error);

}  // namespace qlx
