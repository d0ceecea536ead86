// Printing to PDF: HTML laid out by the HTML view's renderer across the pages of a PDF document.
// Text stays text (selectable and searchable in a PDF reader), pictures keep all their pixels,
// and a page ends between lines, never across one.
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

// A picture a document's markup shows with <img src="source">: drawn at its own size in pixels
// (scaled down to the page's width when wider), its pixels all kept. The bitmap stays the
// caller's.
struct QxPrintPicture {
  std::wstring source;
  HBITMAP bitmap = nullptr;
  // The picture's part of the bitmap, from its top-left corner; 0: the whole width or height.
  int width = 0;
  int height = 0;
};

struct QxPrintDocument {
  // Paper size in points (1/72 inch); A4 by default.
  double pageWidth = 595.28;
  double pageHeight = 841.89;
  // HTML drawn at the top of every page, above a rule.
  std::wstring header;
  // HTML of the text, laid out at the page's width and split into pages.
  std::wstring body;
  std::vector<QxPrintPicture> pictures;
  // The PDF's title and creator (document properties).
  std::wstring title;
  std::wstring creator;
};

// Blocks of the body that page breaks respect: a block of class kPrintKeepTogether is not parted
// (unless it is taller than a page), one of class kPrintKeepWithNext stays with the line after
// it (a heading with its text).
constexpr char kPrintKeepTogether[] = "qx-keep-together";
constexpr char kPrintKeepWithNext[] = "qx-keep-with-next";

// Page geometry in points. The HTML is laid out in pixels, each kPrintPointsPerPixel points on
// paper: the view's 12-pixel text prints at about 10 points.
constexpr double kPrintMargin = 42;
constexpr double kPrintPointsPerPixel = 0.85;

// The PDF file's bytes for the document, each page numbered "n / N" at its foot; empty, with
// `error` said, when no PDF could be made. `pages` (optional) receives the page count.
std::string QxPrintToPdf(const QxPrintDocument& document, int* pages, std::string* error);
