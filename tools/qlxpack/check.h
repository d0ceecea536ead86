// Verifying a content folder: every database readable and well formed, and every reference
// between them (index test lists and sub-index ranges, body-system ranges, table and figure
// links, appendix ranges and links, panel number lists, the order of the two index databases).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qlx {

struct CheckReport {
  std::vector<std::string> errors;    // broken references and unreadable records
  std::vector<std::string> warnings;  // content the program copes with but that looks unintended
};

CheckReport CheckContentFolder(const std::filesystem::path& dir);

}  // namespace qlx
