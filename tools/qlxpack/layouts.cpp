// Record layouts of the content databases, link targets and index order; see layouts.h.
#include "tools/qlxpack/layouts.h"

#include <cstring>

#include "base/text.h"
#include "content/pdb.h"
#include "tools/qlxpack/model.h"

namespace qlx {

// Headings in the order of the test record's text fields after its number and name. ReadTest
// matches each @section argument against these strings exactly, case included, and UnknownHeading
// offers the nearest one when none matches.
const char* const kSectionHeadings[kSectionCount] = {
    "Synonym/Acronym", "Specimen", "Reference Value", "Area of Application", "Contrast",
    "Description", "Important Note", "Recommendation", "Indications", "Result",
    "Critical Values", "Interfering Factors", "Pretest (Nursing Implications)",
    "Intratest (Nursing Implications)", "Post-test (Nursing Implications)",
};

namespace {

// Shorthands for layout fields: N is a 4-byte big-endian number and T a text ended by a zero byte,
// as SplitRecord reads them.
constexpr FieldSpec N(const char* name) { return {FieldKind::Number, name}; }
constexpr FieldSpec T(const char* name) { return {FieldKind::Text, name}; }

// The test record: its number, its name, then one text per entry of kSectionHeadings, which makes
// 17 fields.
std::vector<FieldSpec> TestFields() {
  std::vector<FieldSpec> f = {N("test"), T("name")};
  for (const char* h : kSectionHeadings) f.push_back(T(h));
  return f;
}

// Shared by the five category databases: a category number, two numbers named first and last, and
// a name. SubItem below is shared by the four item databases of the appendices.
DatabaseLayout Category(const char* file, const char* what) {
  return {file, what, {N("category"), N("first"), N("last"), T("name")}};
}
DatabaseLayout SubItem(const char* file, const char* what) {
  return {file, what, {N("target"), N("category"), T("title"), T("body")}};
}

}  // namespace

// The function-local static is built on the first call only and lives until the program ends, so
// the pointers FindLayout returns stay valid.
const std::vector<DatabaseLayout>& DatabaseLayouts() {
  static const std::vector<DatabaseLayout> layouts = {
      {"QLXIdxMst.pdb", "Main Index", {N("entry"), N("unused"), N("first"), N("last"), T("name"), T("tests")}},
      {"QLXTstName.pdb", "Test Name list", {N("entry"), N("unused"), N("first"), N("last"), T("name"), T("tests")}},
      {"QLXIdxDtl.pdb", "sub-index entries", {N("entry"), N("heading"), T("name"), T("tests")}},
      {"QLXest.pdb", "tests", TestFields()},
      Category("QLXSCtMst.pdb", "body systems"),
      {"QLXSScDtl.pdb", "tests by body system", {N("row"), N("category"), N("test"), T("name")}},
      {"QLXTblMst.pdb", "tables", {N("table"), T("markup")}},
      Category("QLXACtMst.pdb", "patient preparation, categories"),
      SubItem("QLXAScDtl.pdb", "patient preparation, items"),
      {"QLXCCtMst.pdb", "nursing diagnoses", {N("entry"), T("title"), T("body")}},
      Category("QLXDCtMst.pdb", "age-specific communication, categories"),
      SubItem("QLXDScDtl.pdb", "age-specific communication, items"),
      Category("QLXECtMst.pdb", "natural products, categories"),
      SubItem("QLXEScDtl.pdb", "natural products, items"),
      Category("QLXFCtMst.pdb", "standard precautions, categories"),
      SubItem("QLXFScDtl.pdb", "standard precautions, items"),
      {"QLXAnt.pdb", "standard precautions, annotations", {N("note"), T("text")}},
      {"QLXAppBOD.pdb", "organ/disease panels", {N("panel"), T("name"), T("cpt"), T("specimen"), T("numbers")}},
      {"QLXBiblio.pdb", "bibliography", {T("text")}},
  };
  return layouts;
}

// A linear scan with an exact, case-sensitive comparison. A path must be cut to its base name
// first, as Dump does with filename().
const DatabaseLayout* FindLayout(std::string_view file) {
  for (const DatabaseLayout& l : DatabaseLayouts())
    if (file == l.file) return &l;
  return nullptr;
}

bool SplitRecord(const DatabaseLayout& layout, const unsigned char* record, size_t length,
                 std::vector<Field>* fields, std::string* why) {
  fields->clear();
  // Offset of the next unread byte; each number advances it by 4, and each text by its length plus
  // its zero byte.
  size_t at = 0;
  for (const FieldSpec& wanted : layout.fields) {
    Field f;
    f.kind = wanted.kind;
    if (wanted.kind == FieldKind::Number) {
      // Testing at > length first keeps length - at from wrapping around. The fields read so far
      // stay in *fields, so a caller can still show them.
      if (at > length || length - at < 4) {
        *why = std::string("record too short for the number \"") + wanted.name + "\"";
        return false;
      }
      // Example: the bytes 00 00 00 05 'A' 'b' 00 under {N, T} give the number 5 and then the text
      // "Ab".
      f.number = BigEndian32At(record + at);
      at += 4;
    } else {
      // memchr looks only inside the rest of the record, so a text never reads past length. A
      // record that ends right after a number leaves at == length, and the text that follows
      // fails.
      const void* end = at < length ? memchr(record + at, 0, length - at) : nullptr;
      if (!end) {
        *why = std::string("text \"") + wanted.name + "\" has no ending zero inside the record";
        return false;
      }
      size_t stop = size_t(static_cast<const unsigned char*>(end) - record);
      f.text.assign(reinterpret_cast<const char*>(record + at), stop - at);
      // Steps over the zero byte. Bytes after the last field of the layout are never examined.
      at = stop + 1;
    }
    fields->push_back(std::move(f));
  }
  return true;
}

// Matches "href" in any case, then optional whitespace, '=', optional whitespace and a value.
// Example: <a HREF = '12'> gives the target "12" with the offset of the 'H'.
std::vector<LinkTarget> FindLinkTargets(std::string_view html) {
  std::vector<LinkTarget> out;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  for (size_t i = 0; i + 4 <= html.size(); i++) {
    if (lower(html[i]) != 'h' || lower(html[i + 1]) != 'r' || lower(html[i + 2]) != 'e' ||
        lower(html[i + 3]) != 'f')
      continue;
    size_t j = i + 4;
    while (j < html.size() && space(html[j])) j++;
    if (j >= html.size() || html[j] != '=') continue;
    j++;
    while (j < html.size() && space(html[j])) j++;
    // An "href=" at the very end of the text gives no target, and nothing after it could match.
    if (j >= html.size()) break;
    size_t start, end;
    if (html[j] == '"' || html[j] == '\'') {
      start = j + 1;
      // An unclosed quote makes the value run to the end of the text.
      end = html.find(html[j], start);
      if (end == std::string_view::npos) end = html.size();
    } else {
      start = j;
      end = start;
      while (end < html.size() && !space(html[end]) && html[end] != '>') end++;
    }
    out.push_back({std::string(html.substr(start, end - start)), i});
    // Scanning resumes after the value; the loop's i++ also steps over the closing quote or the
    // space or '>' that ended it.
    i = end;
  }
  return out;
}

// At most nine digits keep v below 10^9, which fits a 32-bit long. "" and "+1" give -1, and "007"
// gives 7.
long PlainNumber(std::string_view s) {
  if (s.empty() || s.size() > 9) return -1;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string LinkProblem(LinkRule rule, const std::string& t, long tables, long notes,
                        const std::function<bool(const char*)>& figureExists) {
  // The figure lookup and the number are computed once, and each rule uses the one it needs. An
  // empty result means the link opens something.
  const char* figure = FigureFileOf(t);
  long n = PlainNumber(t);
  switch (rule) {
    case LinkRule::Monograph:
      // The prefix check keeps an IDBM_A figure used in a monograph from passing; it falls through
      // to the "opens nothing" message.
      if (figure && t.compare(0, 6, "IDBM_T") == 0)
        return figureExists(figure) ? "" : "figure " + t + " needs images/" + figure + ", which is missing";
      // Example with 40 tables: "12" passes, while "41", if it is within kMaxTables, is reported
      // as a table that does not exist. "0" opens nothing.
      if (n >= 1 && n <= kMaxTables)
        return n <= tables ? "" : "table " + t + " does not exist (there are " + std::to_string(tables) + " tables)";
      return "link target \"" + Printable(t) + "\" opens nothing (monographs link to tables 1 to " +
             std::to_string(kMaxTables) + " and figures IDBM_T1 to IDBM_T9)";
    case LinkRule::AppendixA:
      if (figure && t.compare(0, 6, "IDBM_A") == 0)
        return figureExists(figure) ? "" : "figure " + t + " needs images/" + figure + ", which is missing";
      return "link target \"" + Printable(t) + "\" opens nothing (this appendix links to IDBM_A1 to IDBM_A5)";
    case LinkRule::AppendixF:
      if (t == "IDBM_F1") return "";
      // The 8-character limit is stricter than the 9 digits PlainNumber accepts.
      if (n >= 1 && t.size() <= 8)
        return n <= notes ? "" : "annotation " + t + " does not exist (there are " + std::to_string(notes) + ")";
      return "link target \"" + Printable(t) + "\" opens nothing (this appendix links to annotation numbers and IDBM_F1)";
    case LinkRule::None:
      break;
  }
  return "link target \"" + Printable(t) + "\" opens nothing (links work only in monographs and appendices A and F)";
}

// Each byte is widened from the code page and case-folded before comparing, so "abc" and "ABD"
// differ first at c against d and give -1.
int CompareIndexNames(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; i++) {
    wchar_t x = FoldCase(CodePageToWide((unsigned char)a[i])), y = FoldCase(CodePageToWide((unsigned char)b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one name is a prefix of the other, the shorter one sorts first, so "ab" comes before
  // "abc".
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

namespace {
struct FigureName {
  const char* target;
  const char* file;
};
// Link targets paired with their image files. FigureFileOf and FigureFiles both read this table,
// so a row added here changes both.
constexpr FigureName kFigures[] = {
    {"IDBM_A1", "AF1.jpg"}, {"IDBM_A2", "AF2.jpg"}, {"IDBM_A3", "AF3.jpg"}, {"IDBM_A4", "AF4.jpg"},
    {"IDBM_A5", "AF5.jpg"}, {"IDBM_T1", "847F.jpg"}, {"IDBM_T2", "TF2.jpg"}, {"IDBM_T3", "TF3.jpg"},
    {"IDBM_T4", "TF4.jpg"}, {"IDBM_T5", "TF5.jpg"}, {"IDBM_T6", "TF6.jpg"}, {"IDBM_T7", "TF7.jpg"},
    {"IDBM_T8", "TF8.jpg"}, {"IDBM_T9", "460F.jpg"},
};
}  // namespace

const char* FigureFileOf(std::string_view target) {
  for (const FigureName& f : kFigures)
    if (target == f.target) return f.file;
  return nullptr;
}

const std::vector<const char*>& FigureFiles() {
  // Filled once, in table order, by an immediately invoked lambda.
  static const std::vector<const char*> files = [] {
    std::vector<const char*> v;
    for (const FigureName& f : kFigures) v.push_back(f.file);
    return v;
  }();
  return files;
}

std::string Printable(std::string_view cp, size_t limit) {
  std::wstring wide;
  bool cut = false;
  for (size_t i = 0; i < cp.size(); i++) {
    // The limit counts output wide characters, escapes included, and it is tested before each
    // input character. A final escape can therefore run past it, and "..." is added only when
    // input remains.
    if (wide.size() >= limit) {
      cut = true;
      break;
    }
    wchar_t c = CodePageToWide((unsigned char)cp[i]);
    if (c == L'\n') wide += L"\\n";
    else if (c == L'\r') wide += L"\\r";
    else if (c == L'\t') wide += L"\\t";
    else if (c == L'\\') wide += L"\\\\";
    else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      wchar_t buf[8];
      swprintf(buf, 8, L"\\x%02X", unsigned(c));
      wide += buf;
    } else {
      wide.push_back(c);
    }
  }
  // The wide text is converted to UTF-8 only at the end, so the limit applies to characters, not
  // to UTF-8 bytes.
  std::string out = Utf8FromWide(wide);
  if (cut) out += "...";
  return out;
}

}  // namespace qlx
