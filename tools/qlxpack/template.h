// `qlxpack new test KEY "NAME"`: a new test source to fill in, with every section heading.
#pragma once

#include <filesystem>
#include <string>

namespace qlx {

// True for a usable test key: a-z, A-Z, 0-9, '-', '_' and '.', not empty, not "." or "..".
bool IsValidTestKey(const std::string& key);

// The text of a new test file: its name and all fifteen section headings, each with a hint of
// what goes there. Sections left empty are absent from the test, so the file builds as it is.
std::string TestTemplate(const std::string& name);

// Writes SRC/tests/KEY.txt (creating tests/ when missing). Refuses a bad key, a name with a line
// break and an existing file; false with the reason in `error`.
bool WriteTestTemplate(const std::filesystem::path& src, const std::string& key, const std::string& name,
                       std::filesystem::path* written, std::string* error);

}  // namespace qlx
