// New test sources; see template.h.
#include "tools/qlxpack/template.h"

#include <fstream>

#include "tools/qlxpack/model.h"

namespace fs = std::filesystem;

namespace qlx {

namespace {

// What each section holds, in the order of kSectionHeadings.
const char* const kSectionHints[kSectionCount] = {
    "other names and abbreviations of the test",
    "what is collected, how much, in which container, how it is handled",
    "normal values with units; link a table with <a href=\"N\">Table N</a>",
    "the body system or condition the test belongs to",
    "whether a contrast medium is used",
    "what the test measures and why",
    "what must not be missed",
    "what to do with the result",
    "when the test is ordered",
    "what high and low values suggest",
    "values that need action at once",
    "what changes the result",
    "before the test: teaching, preparation, consent",
    "during the test",
    "after the test: care, follow-up, what to watch for",
};

}  // namespace

bool IsValidTestKey(const std::string& key) {
  if (key.empty() || key == "." || key == "..") return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

// Writes the '#' comment header, the @name line, then for each heading in kSectionHeadings order
// an @section line followed by a '#' line with its hint, e.g. "# what the test measures and why".
std::string TestTemplate(const std::string& name) {
  std::string t =
      "# A new test. Fill in the sections that apply and leave the others empty: an empty section\n"
      "# is not shown. Texts are HTML fragments (<p>, <b>, <i>, <ul>, <li>); Greek letters are\n"
      "# written <fg>a</fg> (a, b, g, d, m give alpha, beta, gamma, delta, mu). Lines starting\n"
      "# with # are comments. The program opens a test on Synonym/Acronym, Specimen or Area of\n"
      "# Application, so give at least one of them. Add the test to index.txt (NAME | KEY) so it\n"
      "# can be found.\n";
  t += "@name " + name + "\n";
  for (int i = 0; i < kSectionCount; i++) {
    t += "@section ";
    t += kSectionHeadings[i];
    t += "\n# ";
    t += kSectionHints[i];
    t += "\n";
  }
  return t;
}

bool WriteTestTemplate(const fs::path& src, const std::string& key, const std::string& name, fs::path* written,
                       std::string* error) {
  if (!IsValidTestKey(key)) {
    *error = "\"" + key + "\" is not a valid test key (use a-z, 0-9, -, _ and .)";
    return false;
  }
  // A line break would end the @name line early and leave the rest of the name as a stray line.
  if (name.empty() || name.find_first_of("\r\n") != std::string::npos) {
    *error = "the test's name must be one line of text";
    return false;
  }
  std::error_code ec;
  fs::path dir = src / "tests";
  // Errors are ignored here; a directory that cannot be made surfaces as a failed write below.
  fs::create_directories(dir, ec);
  fs::path file = dir / (key + ".txt");
  // An existing file is never overwritten.
  if (fs::exists(file, ec)) {
    *error = file.string() + " already exists; nothing written";
    return false;
  }
  // Binary mode writes the '\n' line ends unchanged.
  std::ofstream out(file, std::ios::binary);
  out << TestTemplate(name);
  // Closing first makes a failed flush show in the stream state checked next.
  out.close();
  if (!out) {
    // Removes a partly written file so a retry does not stop at the exists check.
    fs::remove(file, ec);
    *error = file.string() + ": cannot be written";
    return false;
  }
  *written = file;
  return true;
}

}  // namespace qlx
