// What the records of each content database hold, for dump and check; link targets in record
// text; and the order of the two index databases.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

enum class FieldKind { Number, Text };

struct FieldSpec {
  FieldKind kind;
  const char* name;
};

struct DatabaseLayout {
  const char* file;         // "QLXest.pdb"
  const char* description;
  std::vector<FieldSpec> fields;
};

// Every database of a content folder, in a fixed order.
const std::vector<DatabaseLayout>& DatabaseLayouts();
// The layout of a database file name (base name, exact case); null when unknown.
const DatabaseLayout* FindLayout(std::string_view file);

struct Field {
  FieldKind kind;
  uint32_t number = 0;
  std::string text;  // code-page bytes, without the zero
};

// Splits a decoded record into the fields of `layout`. False, with a reason, when the record is
// too short for its numbers or a text has no zero byte inside the record.
bool SplitRecord(const DatabaseLayout& layout, const unsigned char* record, size_t length,
                 std::vector<Field>* fields, std::string* why);

// The targets of the links (href="...") in an HTML text, with the byte offset of each.
struct LinkTarget {
  std::string target;
  size_t offset;
};
std::vector<LinkTarget> FindLinkTargets(std::string_view html);

// Which links a text may carry: monographs link to tables and the IDBM_T figures, appendix A to
// the IDBM_A figures, appendix F to annotations and the symbol IDBM_F1; other texts to nothing.
enum class LinkRule { Monograph, AppendixA, AppendixF, None };

// What is wrong with link `target` under `rule`, or an empty string when it opens something.
// `tables` and `notes` are the numbers of tables and annotations; `figureExists` says whether a
// figure file ("TF2.jpg") is present.
std::string LinkProblem(LinkRule rule, const std::string& target, long tables, long notes,
                        const std::function<bool(const char*)>& figureExists);

// A decimal number made of digits only, 1 to 9 digits; -1 otherwise.
long PlainNumber(std::string_view s);

// The order of the Main Index and Test Name databases: the names widened from the code page,
// compared by the one case fold of names (as the lookup's search compares them).
int CompareIndexNames(std::string_view a, std::string_view b);

// Figure files by link target ("IDBM_T2" -> "TF2.jpg"); null when the target names no figure.
const char* FigureFileOf(std::string_view target);
// The figure files that the program knows, all fourteen.
const std::vector<const char*>& FigureFiles();

// A code-page text shown as UTF-8 with control characters escaped (for messages and dump).
std::string Printable(std::string_view cp, size_t limit = std::string::npos);

}  // namespace qlx
