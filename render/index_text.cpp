// Texts of the content for the search index; see index_text.h.
#include "render/index_text.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/text.h"
#include "content/pdb.h"
#include "render/markup.h"
#include "render/table_markup.h"
#include "search/query_words.h"

using search::IndexRow;
using search::RowKind;

namespace {

constexpr int kSections = 15;
constexpr uint32_t kHiddenPanel = 22;  // the panel list leaves this record out
const char* const kHeadings[kSections] = {
    "Synonym/Acronym", "Specimen", "Reference Value", "Area of Application", "Contrast",
    "Description", "Important Note", "Recommendation", "Indications", "Result",
    "Critical Values", "Interfering Factors", "Pretest (Nursing Implications)",
    "Intratest (Nursing Implications)", "Post-test (Nursing Implications)",
};

struct Appendix {
  char letter;
  const char* file;
  int numbers;  // fixed numbers before the title and body
  const char* name;
};
const Appendix kAppendices[] = {
    {'A', "QLXAScDtl.pdb", 2, "Patient Prep for Tests"},
    {'C', "QLXCCtMst.pdb", 1, "Nursing Diagnoses"},
    {'D', "QLXDScDtl.pdb", 2, "Age-Specific Communication"},
    {'E', "QLXEScDtl.pdb", 2, "Natural Products"},
    {'F', "QLXFScDtl.pdb", 2, "Standard Precautions"},
};

// The texts of a decoded record after its `numbers` 4-byte numbers; the last text may run to the
// record's end without its zero.
std::vector<std::string_view> Texts(const std::string& record, int numbers) {
  std::vector<std::string_view> texts;
  // Texts start after the leading numbers, `numbers` * 4 bytes in, so for 2 numbers the first text
  // starts at byte 8; a record no longer than that gives no texts. Each zero ends one text, and
  // two zeros in a row give an empty text. A zero ending the record adds nothing after it. The
  // views point into `record`, which must outlive them.
  size_t at = size_t(numbers) * 4;
  while (at < record.size()) {
    size_t end = record.find('\0', at);
    if (end == std::string::npos) end = record.size();
    texts.push_back(std::string_view(record).substr(at, end - at));
    at = end + 1;
  }
  return texts;
}

// 0xA0, the no-break space, counts as a blank, like the control characters that `put` also treats
// as blanks.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0xA0; }

// The character a reference "&name;" or "&#n;" stands for, 0 when unknown.
wchar_t CharacterReference(std::wstring_view name) {
  struct Named {
    const wchar_t* name;
    wchar_t c;
  };
  static const Named kNamed[] = {{L"amp", L'&'},     {L"lt", L'<'},      {L"gt", L'>'},       {L"quot", L'"'},
                                 {L"apos", L'\''},   {L"nbsp", L' '},    {L"deg", 0xB0},      {L"plusmn", 0xB1},
                                 {L"micro", 0xB5},   {L"middot", 0xB7},  {L"times", 0xD7},    {L"le", 0x2264},
                                 {L"ge", 0x2265},    {L"ndash", 0x2013}, {L"mdash", 0x2014},  {L"alpha", 0x3B1},
                                 {L"beta", 0x3B2},   {L"gamma", 0x3B3},  {L"delta", 0x3B4},   {L"mu", 0x3BC}};
  // Numeric reference: "#65" gives 65 and "#x41" gives 0x41. Growth stops once the value passes
  // 0x10FFFF, before it can overflow. A reference with no digits, a zero value or any other
  // character gives 0.
  if (name.size() >= 2 && name[0] == L'#') {
    bool hex = name[1] == L'x' || name[1] == L'X';
    unsigned long v = 0;
    size_t digits = 0;
    for (size_t i = hex ? 2 : 1; i < name.size(); i++, digits++) {
      wchar_t c = name[i];
      int d = c >= L'0' && c <= L'9'              ? c - L'0'
              : hex && c >= L'a' && c <= L'f'     ? c - L'a' + 10
              : hex && c >= L'A' && c <= L'F'     ? c - L'A' + 10
                                                  : -1;
      if (d < 0 || v > 0x10FFFF) return 0;
      v = v * (hex ? 16 : 10) + unsigned(d);
    }
    return digits && v > 0 && v <= 0x10FFFF ? wchar_t(v) : 0;
  }
  // Named references match case for case. "nbsp" gives an ordinary space, which `put` then folds
  // into the blanks around it.
  for (const Named& n : kNamed)
    if (name == n.name) return n.c;
  return 0;
}

// Inline elements join their text to the text around them; every other tag is a blank.
bool InlineTag(std::wstring_view tag) {
  // A closing tag counts like its opening one. The name is the tag's leading letters, so "b
  // class=x" is "b" and "br" is not inline. The name is folded with search::FoldForSearch before
  // it is compared with the lower-case names.
  if (!tag.empty() && tag[0] == L'/') tag.remove_prefix(1);
  size_t n = 0;
  while (n < tag.size() && ((tag[n] >= L'a' && tag[n] <= L'z') || (tag[n] >= L'A' && tag[n] <= L'Z'))) n++;
  std::wstring name(tag.substr(0, n));
  for (wchar_t& c : name) c = search::FoldForSearch(c);
  for (const wchar_t* t : {L"sub", L"sup", L"font", L"b", L"i", L"u", L"a", L"span", L"em", L"strong"})
    if (name == t) return true;
  return false;
}

std::string PlainOfHtml(std::wstring_view html) {
  // Every character written stands for at least one read (a blank for blanks or a tag before
  // the character it precedes), so the text fits the page's length.
  std::wstring out(html.size(), L'\0');
  size_t length = 0;
  // Starting as blank, with a space written only before a following character and never at
  // position 0, drops leading and trailing blanks. For example, "  a \n b " becomes "a b".
  bool blank = true;
  auto put = [&](wchar_t c) {
    if (IsBlank(c) || c < 0x20) {
      blank = true;
      return;
    }
    if (blank && length > 0) out[length++] = L' ';
    blank = false;
    out[length++] = c;
  };
  // The first '>' at or after the last '<' that looked for one: kept, so that a page of many '<'
  // and no '>' is read once, not once for every '<'.
  size_t tagEnd = html.find(L'>');
  for (size_t i = 0; i < html.size(); i++) {
    wchar_t c = html[i];
    if (c == L'<') {
      // A search that found no '>' leaves tagEnd at npos, which is never less than i, so no later
      // '<' searches again. Each '<' is then written as text.
      if (tagEnd < i) tagEnd = html.find(L'>', i);
      size_t end = tagEnd;
      if (end != std::wstring_view::npos) {
        // A block tag separates words: "a<br>b" gives "a b", while "a<b>b</b>" gives "ab".
        if (!InlineTag(html.substr(i + 1, end - i - 1))) blank = true;
        i = end;
        continue;
      }
    } else if (c == L'&') {
      size_t end = html.substr(i, 11).find(L';');  // a reference is at most ten characters long
      if (end != std::wstring_view::npos) {
        end += i;
        // A decoded "&lt;" is written as text and never starts a tag. An unknown reference leaves
        // its '&' and the rest to be read as plain characters.
        if (wchar_t ref = CharacterReference(html.substr(i + 1, end - i - 1))) {
          put(ref);
          i = end;
          continue;
        }
      }
    }
    put(c);
  }
  return Utf8FromWide(std::wstring_view(out).substr(0, length));
}

// Code-page text with its special characters resolved, as the pages show it.
std::wstring Resolved(std::string_view cp) {
  // The <fg> pairs are stripped before the <ch> ones. In each pair, the character right after the
  // opening tag goes through MapSpecialChar.
  std::wstring text = CodePageToWideString(cp);
  StripMarkupPair(text, L"<fg>", L"</fg>");
  StripMarkupPair(text, L"<ch>", L"</ch>");
  return text;
}

bool SectionRow(ContentRecords& content, uint32_t test, int32_t section, IndexRow* row) {
  // Sections 2 to 16 are the 15 headings: section s has heading kHeadings[s - 2]. For example,
  // section 5 is field 4, under "Area of Application".
  if (section < 2 || section > 16) return false;
  std::vector<std::string_view> texts;
  // A missing or unreadable record reads as empty, gives no texts, and so returns false.
  std::string record = content.Record("QLXest.pdb", test);
  texts = Texts(record, 1);
  // Section s is field s - 1 (field 0 is the name).
  if (size_t(section - 1) >= texts.size() || texts[section - 1].empty()) return false;
  *row = {RowKind::Section, test, section, PlainText(texts[0]), kHeadings[section - 2],
          PlainText(texts[section - 1])};
  return true;
}

bool TableRow(ContentRecords& content, uint32_t n, IndexRow* row) {
  std::string record = content.Record("QLXTblMst.pdb", n);
  std::vector<std::string_view> texts = Texts(record, 1);
  if (texts.empty()) return false;
  TablePage page = ConvertTableMarkup(Resolved(texts[0]));
  std::string number = "Table " + std::to_string(n);
  // Without a caption, the title falls back to the same "Table n" that also fills the heading
  // column.
  std::string caption = page.hasCaption ? PlainOfHtml(page.caption) : number;
  *row = {RowKind::Table, n, 0, caption, number, PlainOfHtml(page.page)};
  return true;
}

bool AppendixRow(ContentRecords& content, uint32_t n, char letter, IndexRow* row) {
  for (const Appendix& a : kAppendices) {
    if (a.letter != letter) continue;
    std::string record = content.Record(a.file, n);
    std::vector<std::string_view> texts = Texts(record, a.numbers);
    // Rows need both a title and a body. A letter not in kAppendices matches no entry and gives
    // false.
    if (texts.size() < 2) return false;
    *row = {RowKind::Appendix, n, letter, PlainText(texts[0]), a.name, PlainText(texts[1])};
    return true;
  }
  return false;
}

// A panel: its name, code and specimen, and the names and codes of the tests it includes.
bool PanelRow(ContentRecords& content, uint32_t n, IndexRow* row) {
  if (n == kHiddenPanel) return false;
  std::string record = content.Record("QLXAppBOD.pdb", n);
  std::vector<std::string_view> texts = Texts(record, 1);
  if (texts.size() < 4) return false;
  // The row's text is the code from field 1, then field 2 when it is not empty, then one "name
  // [code]" for each other panel listed in field 3.
  std::string text = "CPT Code = " + PlainText(texts[1]);
  if (!texts[2].empty()) text += " " + PlainText(texts[2]);
  std::string_view numbers = texts[3];
  // Field 3 holds numbers between '~' marks. For "~12~5~7~" the segments are "12", "5" and "7".
  // The first is skipped, and any text after the last '~' is ignored.
  size_t at = numbers.find('~');
  for (bool first = true; at != std::string_view::npos; first = false) {
    size_t next = numbers.find('~', at + 1);
    if (next == std::string_view::npos) break;
    std::string_view digits = numbers.substr(at + 1, next - at - 1);
    unsigned long included = 0;
    // At most six digits keeps the value well inside unsigned long. A segment naming this same
    // panel adds nothing.
    bool ok = !digits.empty() && digits.size() <= 6;
    // The comma expression adds each digit only while every character so far has been a digit.
    for (char c : digits) ok = ok && c >= '0' && c <= '9' && ((included = included * 10 + unsigned(c - '0')), true);
    if (!first && ok && included != n) {
      std::string other = content.Record("QLXAppBOD.pdb", unsigned(included));
      std::vector<std::string_view> t = Texts(other, 1);
      if (t.size() >= 2) text += " " + PlainText(t[0]) + " [" + PlainText(t[1]) + "]";
    }
    at = next;
  }
  *row = {RowKind::Panel, n, 0, PlainText(texts[0]), "Organ/Disease Panels", text};
  return true;
}

// The bibliography's references, one per line.
std::vector<std::string_view> BibliographyLines(const std::string& record) {
  std::vector<std::string_view> lines;
  std::vector<std::string_view> texts = Texts(record, 0);
  if (texts.empty()) return lines;
  std::string_view all = texts[0];
  // Because `start` may equal the size, a text ending in '\n' gives a last empty line, and an
  // empty text gives one empty line. BibliographyRow later drops empty lines.
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool BibliographyRow(const std::vector<std::string_view>& lines, uint32_t line, IndexRow* row) {
  // Line numbers start at 1.
  if (line < 1 || line > lines.size()) return false;
  std::string text = PlainText(lines[line - 1]);
  if (text.empty()) return false;
  *row = {RowKind::Bibliography, line, 0, text.substr(0, text.find(" (")), "Bibliography", text};
  return true;
}

}  // namespace

const std::string& ContentRecords::Image(const char* file) {
  // Each file is read once per ContentRecords. A missing or empty file is cached as an empty image
  // and is not read again. The returned reference stays valid because std::map keeps its elements
  // in place when others are inserted.
  auto found = images_.find(file);
  if (found != images_.end()) return found->second;
  // Read whole, not character by character: the test database is megabytes long.
  std::string image;
  std::ifstream in(folder_ + file, std::ios::binary | std::ios::ate);
  // Opening at the end makes tellg the file's size; a file that failed to open gives -1.
  std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  if (size > 0) {
    image.resize(size_t(size));
    in.seekg(0);
    // A short read leaves the image empty rather than partial.
    if (!in.read(image.data(), size)) image.clear();
  }
  return images_[file] = std::move(image);
}

unsigned ContentRecords::Count(const char* file) {
  const std::string& image = Image(file);
  return PdbRecordCountOf(reinterpret_cast<const unsigned char*>(image.data()), image.size());
}

std::string ContentRecords::Record(const char* file, unsigned n) {
  const std::string& image = Image(file);
  size_t start = 0, length = 0;
  if (!PdbRecordBounds(reinterpret_cast<const unsigned char*>(image.data()), image.size(), n, &start, &length))
    return std::string();
  std::string record = image.substr(start, length);
  // Decoding works on the copy, so the cached image keeps its stored bytes and the same record can
  // be read again.
  PdbDecodeRecord(reinterpret_cast<unsigned char*>(record.data()), unsigned(length));
  return record;
}

std::string PlainText(std::string_view recordText) { return PlainOfHtml(Resolved(recordText)); }

const char* AppendixItemFile(char letter) {
  for (const Appendix& a : kAppendices)
    if (a.letter == letter) return a.file;
  return nullptr;
}

// `part` is the section number for sections and the appendix letter for appendices, and is ignored
// for the other kinds. For the bibliography, `record` is the line number, and the whole
// bibliography record is read and split on each call.
bool IndexRowOf(ContentRecords& content, RowKind kind, uint32_t record, int32_t part, IndexRow* row) {
  switch (kind) {
    case RowKind::Section: return SectionRow(content, record, part, row);
    case RowKind::Table: return TableRow(content, record, row);
    case RowKind::Appendix: return AppendixRow(content, record, char(part), row);
    case RowKind::Panel: return PanelRow(content, record, row);
    case RowKind::Bibliography: {
      std::string bibliography = content.Record("QLXBiblio.pdb", 1);
      return BibliographyRow(BibliographyLines(bibliography), record, row);
    }
  }
  return false;
}

void ForEachIndexRow(ContentRecords& content, const std::function<void(IndexRow&&)>& take) {
  // The tests' records are read once; their sections are then given heading by heading.
  unsigned tests = content.Count("QLXest.pdb");
  // The records are kept alive for the whole function because `fields` holds views into them.
  std::vector<std::string> records(tests);
  std::vector<std::vector<std::string_view>> fields(tests);
  std::vector<std::string> names(tests);
  for (unsigned t = 0; t < tests; t++) {
    records[t] = content.Record("QLXest.pdb", t + 1);
    fields[t] = Texts(records[t], 1);
    if (!fields[t].empty()) names[t] = PlainText(fields[t][0]);
  }
  // The order is heading by heading: every test's section 2, then every test's section 3, and so
  // on. Tests are numbered from 1.
  for (int s = 2; s <= 16; s++)
    for (unsigned t = 0; t < tests; t++)
      if (size_t(s - 1) < fields[t].size() && !fields[t][s - 1].empty())
        take({RowKind::Section, t + 1, s, names[t], kHeadings[s - 2], PlainText(fields[t][s - 1])});
  // One row is reused: after each move, the next assignment fills it again.
  IndexRow row;
  unsigned tables = content.Count("QLXTblMst.pdb");
  for (unsigned n = 1; n <= tables; n++)
    if (TableRow(content, n, &row)) take(std::move(row));
  for (const Appendix& a : kAppendices) {  // by letter
    unsigned items = content.Count(a.file);
    for (unsigned n = 1; n <= items; n++)
      if (AppendixRow(content, n, a.letter, &row)) take(std::move(row));
  }
  unsigned panels = content.Count("QLXAppBOD.pdb");
  for (unsigned n = 1; n <= panels; n++)
    if (PanelRow(content, n, &row)) take(std::move(row));
  std::string bibliography = content.Record("QLXBiblio.pdb", 1);
  std::vector<std::string_view> lines = BibliographyLines(bibliography);
  for (uint32_t line = 1; line <= lines.size(); line++)
    if (BibliographyRow(lines, line, &row)) take(std::move(row));
}

std::vector<IndexRow> AllIndexRows(ContentRecords& content) {
  std::vector<IndexRow> rows;
  // 15 is the number of sections per test. This reserve is only an estimate; the tables and other
  // rows can grow the list past it.
  rows.reserve(size_t(content.Count("QLXest.pdb")) * 15);
  ForEachIndexRow(content, [&](IndexRow&& row) { rows.push_back(std::move(row)); });
  return rows;
}
