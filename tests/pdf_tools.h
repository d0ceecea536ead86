// Reading back a PDF the program wrote, with poppler-utils: its text, its document information
// and its pictures, each as the tool prints them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

// What `command` (run by the shell) writes to standard output.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The text, laid out as on the page (or in reading order, one word after another).
inline std::string PdfText(const std::filesystem::path& pdf, bool layout = true) {
  return RunCommand(std::string("pdftotext ") + (layout ? "-layout '" : "'") + pdf.string() + "' - 2>&1");
}
inline std::string PdfInfo(const std::filesystem::path& pdf) { return RunCommand("pdfinfo '" + pdf.string() + "' 2>&1"); }
// One line a picture: its page, size, colour and bits.
inline std::string PdfImages(const std::filesystem::path& pdf) {
  return RunCommand("pdfimages -list '" + pdf.string() + "' 2>&1");
}
// The number of pages; -1 when the file is no PDF.
inline int PdfPages(const std::filesystem::path& pdf) {
  std::smatch m;
  std::string info = PdfInfo(pdf);
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}
