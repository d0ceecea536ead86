// Printing what the user is reading to a PDF file.
#include "print/print.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "appendix/bibliography.h"
#include "appendix/browser.h"
#include "appendix/panels.h"
#include "base/text.h"
#include "common/globals.h"
#include "content/content_path.h"
#include "find/search_window.h"
#include "monograph/document.h"
#include "monograph/monograph.h"
#include "monograph/popups.h"
#include "navigation/sections.h"
#include "navigation/trail.h"
#include "platform/print.h"
#include "print/paper.h"
#include "print/pdf_file.h"
#include "render/index_text.h"
#include "render/jpeg.h"
#include "render/markup.h"
#include "resources/resource_ids.h"

namespace {

constexpr wchar_t kNotice[] = L"Sample content, not for clinical use";
constexpr wchar_t kNothingToPrint[] =
    L"Nothing to print here: open a test, a table, an appendix page or a panel, then print.";
// The blue of the program's headings, and the light band of its section bar.
constexpr wchar_t kHeadingColour[] = L"#798DC7";
constexpr wchar_t kBandColour[] = L"#D6E0F2";

// What is printed: the name and part in the header, the text, and the name of the file.
struct Printable {
  std::wstring title;     // plain text
  std::wstring subtitle;  // plain text
  std::wstring body;      // HTML
  std::wstring fileName;
  std::vector<std::wstring> figures;  // names of the figures the body shows (<img src=NAME>)
};

// Record text with its inline markup (a test's name, say) as plain text.
std::wstring PlainTitle(const std::wstring& markup) { return WideFromUtf8(PlainText(WideToCodePageString(markup))); }

std::wstring ProgramTitle() {
  wchar_t title[64] = {};
  LoadStringW(g_hInst, IDS_TITLE, title, 63);
  return title[0] ? title : L"Quellix";
}

std::wstring HeaderHtml(const Printable& p) {
  return L"<html><body><table width=\"100%\" cellpadding=0 cellspacing=0><tr><td valign=\"top\">"
         L"<font face=\"Palatino Linotype\" size=4 color=\"" +
         std::wstring(kHeadingColour) + L"\"><b>" + EscapedHtml(p.title) + L"</b></font><br>" + EscapedHtml(p.subtitle) +
         L"</td><td align=\"right\" valign=\"top\"><b>" + EscapedHtml(ProgramTitle()) + L"</b><br><i>" + kNotice +
         L"</i></td></tr></table></body></html>";
}

// A section heading in the look of the monograph's section bar.
std::wstring SectionBand(const wchar_t* heading) {
  return L"<table class=\"" + WideFromUtf8(kPrintKeepWithNext) +
         L"\" width=\"100%\" cellpadding=3 cellspacing=0 style=\"margin-top:10px\"><tr><td bgcolor=\"" +
         std::wstring(kBandColour) + L"\"><font face=\"Palatino Linotype\" size=3><b>" + EscapedHtml(heading) +
         L"</b></font></td></tr></table>";
}

bool Visible(HWND hwnd) { return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd); }

// A figure under its caption, at its own size.
std::wstring FigureHtml(const FigureEntry& figure) {
  return L"<div class=\"" + WideFromUtf8(kPrintKeepTogether) + L"\"><p><b>" + EscapedHtml(figure.caption) +
         L"</b><br><img src=\"" + figure.name + L"\"></p></div>";
}

// The figures a page links to follow its text, each once, in the order of their first link:
// on paper there is no figure window to open.
void AddLinkedFigures(const std::wstring& page, Printable* p) {
  const std::wstring link = L"\"IDBM_";
  std::wstring figures;
  for (size_t at = page.find(link); at != std::wstring::npos; at = page.find(link, at + 1)) {
    std::wstring name = page.substr(at + 1, 7);
    const FigureEntry* figure = FindFigure(name.c_str());
    if (!figure || std::find(p->figures.begin(), p->figures.end(), name) != p->figures.end()) continue;
    p->figures.push_back(name);
    figures += FigureHtml(*figure);
  }
  size_t end = p->body.rfind(L"</body>");
  p->body.insert(end == std::wstring::npos ? p->body.size() : end, figures);
}

bool FigurePrintable(Printable* p) {
  const FigureEntry* figure = FindFigure(g_szFigureName);
  if (!figure) return false;
  p->title = g_szFigureCaption.empty() ? figure->caption : g_szFigureCaption;
  if (Visible(g_hwndMonograph)) p->subtitle = PlainTitle(g_szMonographTitle);
  else p->subtitle = g_szHeading;
  p->body = L"<html><body>" + FigureHtml(*figure) + L"</body></html>";
  p->figures.push_back(figure->name);
  p->fileName = p->title + L" - " + p->subtitle;
  return true;
}

bool MonographPrintable(bool allSections, Printable* p) {
  p->title = PlainTitle(g_szMonographTitle);
  p->body = L"<html><body>";
  if (allSections) {
    p->subtitle = L"All sections";
    for (int row = 0; row < SectionRowCount(); row++) {
      int section = SectionOfRow(row);
      p->body += SectionBand(SectionHeading(section)) + SectionPageText(section);
    }
  } else {
    const wchar_t* heading = SectionHeading(currentSection);
    if (!heading) return false;
    p->subtitle = heading;
    p->body += SectionPageText(currentSection);
  }
  p->body += L"</body></html>";
  AddLinkedFigures(p->body, p);
  p->fileName = p->title + L" - " + p->subtitle;
  return true;
}

bool TablePrintable(Printable* p) {
  p->title = g_szTableCaption.empty() ? L"Table" : g_szTableCaption;
  if (Visible(g_hwndMonograph)) p->subtitle = PlainTitle(g_szMonographTitle);
  p->body = g_szTablePage;
  p->fileName = p->title;
  return true;
}

// Plain text (lines ended by CR LF or LF) as paragraphs of HTML, blank lines kept as space.
std::wstring TextAsHtml(const std::wstring& text) {
  std::wstring html = L"<html><body><p>";
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    html += line.empty() ? L"</p><p>" : EscapedHtml(line) + L"<br>";
    start = end + 1;
  }
  return html + L"</p></body></html>";
}

bool AppendixPrintable(char code, Printable* p) {
  std::wstring page = AppendixPageText(code);
  if (page.empty()) return false;
  std::wstring category = AppendixHeaderText(code), item = AppendixSubHeaderText(code);
  p->title = AppendixTwoLevel(code) && !item.empty() ? item : category;
  p->subtitle = g_szHeading;
  p->body = L"<html><body>" + page + L"</body></html>";
  AddLinkedFigures(page, p);
  p->fileName = p->title + L" - " + p->subtitle;
  return true;
}

bool PanelPrintable(Printable* p) {
  HWND box = GetDlgItem(g_hwndContent, kIdPanelText);
  if (!Visible(box)) return false;
  int length = GetWindowTextLengthW(box);
  std::wstring text(size_t(std::max(length, 0)) + 1, L'\0');
  text.resize(size_t(std::max(GetWindowTextW(box, text.data(), length + 1), 0)));
  if (text.empty()) return false;
  size_t firstLine = text.find_first_of(L"\r\n");
  p->title = text.substr(0, firstLine);
  p->subtitle = g_szHeading;
  p->body = TextAsHtml(text);
  p->fileName = p->title;
  return true;
}

bool BibliographyPrintable(Printable* p) {
  if (g_bibText.empty()) return false;
  p->title = g_szHeading;
  p->body = TextAsHtml(g_bibText);
  p->fileName = p->title;
  return true;
}

// The window of the More list that is on screen: its place letter, or 0.
char BrowseWindowShown() {
  if (!Visible(g_hwndContent)) return 0;
  return CurrentPlace.code[1] == 0 ? CurrentPlace.code[0] : 0;
}

// What the user is reading, topmost first; false when nothing printable is on screen.
bool PrintableOnScreen(bool allSections, Printable* p) {
  if (Visible(g_hwndSearch)) return false;  // it covers the page under it
  if (Visible(g_hwndFigure)) return FigurePrintable(p);
  if (Visible(g_hwndTable)) return TablePrintable(p);
  if (Visible(g_hwndMonograph)) return MonographPrintable(allSections, p);
  switch (char code = BrowseWindowShown()) {
    case 'A': case 'C': case 'D': case 'E': case 'F': return AppendixPrintable(code, p);
    case 'B': return PanelPrintable(p);
    case 'G': return BibliographyPrintable(p);
    default: return false;
  }
}

QxPrintDocument MakeDocument(const Printable& p) {
  QxPrintDocument doc;
  if (PaperOfLocale(PaperLocaleName()) == Paper::Letter) {
    doc.pageWidth = kLetterWidth;
    doc.pageHeight = kLetterHeight;
  } else {
    doc.pageWidth = kA4Width;
    doc.pageHeight = kA4Height;
  }
  doc.header = HeaderHtml(p);
  doc.body = p.body;
  doc.title = p.subtitle.empty() ? p.title : p.title + L" — " + p.subtitle;
  doc.creator = ProgramTitle();
  return doc;
}

}  // namespace

bool PrintOnScreen(bool allSections, std::string* pdf, std::wstring* name, std::string* error) {
  Printable p;
  if (!PrintableOnScreen(allSections, &p)) {
    *error = Utf8FromWide(kNothingToPrint);
    return false;
  }
  QxPrintDocument doc = MakeDocument(p);
  // The figures at their own resolution, decoded from their files for the print alone.
  for (const std::wstring& figure : p.figures) {
    int width = 0;
    HBITMAP bitmap = LoadJpegBitmap(ContentPath(FindFigure(figure.c_str())->file).c_str(), &width);
    if (bitmap) doc.pictures.push_back({figure, bitmap, width, 0});
  }
  *pdf = QxPrintToPdf(doc, nullptr, error);
  for (const QxPrintPicture& picture : doc.pictures) DeleteObject(picture.bitmap);
  *name = p.fileName;
  return !pdf->empty();
}

void PrintCommand(HWND owner, bool allSections) {
  std::string pdf, error, path;
  std::wstring name;
  if (!PrintOnScreen(allSections, &pdf, &name, &error)) {
    MessageBoxW(owner, WideFromUtf8(error).c_str(), L"Print", MB_OK);
    return;
  }
  std::string folder = DocumentsFolder();
  if (folder.empty()) {
    MessageBoxW(owner, L"The PDF was not saved: there is no home folder to save it in.", L"Print", MB_OK);
    return;
  }
  if (!WriteNewPdf(folder, SafeFileName(name), pdf, &path, &error)) {
    std::wstring message = L"The PDF was not saved in " + WideFromUtf8(folder) + L": " + WideFromUtf8(error) + L".";
    MessageBoxW(owner, message.c_str(), L"Print", MB_OK);
    return;
  }
  std::wstring message = L"Saved as PDF: " + WideFromUtf8(path);
  MessageBoxW(owner, message.c_str(), L"Print", MB_OK);
}

bool PrintScriptCommand(const std::string& rest) {
  if (rest.empty()) {
    fprintf(stderr, "print: a file name is needed\n");
    return false;
  }
  std::string pdf, error;
  std::wstring name;
  if (!PrintOnScreen(false, &pdf, &name, &error) || !ReplaceFile(rest, pdf, &error)) {
    fprintf(stderr, "print %s: %s\n", rest.c_str(), error.c_str());
    return false;
  }
  return true;
}
