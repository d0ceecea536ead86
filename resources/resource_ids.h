// Numbers of the application's built-in resources and the texts that are part of the program.
#pragma once

#include "platform/win.h"

// String table
constexpr UINT IDS_TITLE = 1;        // "Quellix"
constexpr UINT IDS_CLASSNAME = 3;    // "QUELLIX"
constexpr UINT IDR_ACCELERATORS = 3;  // Ctrl+Q gives command 1
constexpr UINT IDI_APPICON = 101;

// Dialog templates
constexpr UINT IDD_STARTUP = 136;
constexpr UINT IDD_INFORMATION = 137;

// Bitmaps
constexpr UINT IDB_BAND_ARROW = 104;        // 21 × 21 down triangle on the header band colour
constexpr UINT IDB_ICON_SUBINDEX = 110;     // 11 × 11 blue diamond
constexpr UINT IDB_KEYBOARD = 111;          // 19 × 14
constexpr UINT IDB_BIOHAZARD = 113;         // 45 × 46
constexpr UINT IDB_ICON_TESTLIST = 114;     // 11 × 11
constexpr UINT IDB_ICON_TEST = 115;         // 11 × 11
constexpr UINT IDB_MORE_NURSING = 116;      // More list icons, 25 × 25
constexpr UINT IDB_MORE_SYSTEM = 119;
constexpr UINT IDB_MORE_PRECAUTIONS = 125;
constexpr UINT IDB_MORE_BIBLIOGRAPHY = 126;
constexpr UINT IDB_MORE_NATURAL = 131;
constexpr UINT IDB_MORE_AGE = 133;
constexpr UINT IDB_MORE_PANELS = 138;
constexpr UINT IDB_MORE_PREP = 142;
constexpr UINT IDB_CLOSE_BOX = 158;         // 15 × 15
constexpr UINT IDB_TOOLBAR = 161;           // strip of five 18 × 18 images
constexpr UINT IDB_TITLE = 163;             // title picture of the start-up dialog
constexpr UINT IDB_HEADING_ARROW = 180;     // 21 × 21 down triangle on the heading colour
constexpr UINT IDB_LEGEND_BACK = 189;       // legend icons, 12 × 11
constexpr UINT IDB_LEGEND_HOME = 190;
constexpr UINT IDB_LEGEND_HISTORY = 191;
constexpr UINT IDB_LEGEND_EXIT = 192;
constexpr UINT IDB_LEGEND_INFO = 193;

// Registers every resource with the platform (call once, before the first window is made).
void RegisterAppResources();

// Builds a bitmap resource; null for an unknown number.
HBITMAP MakeResourceBitmap(UINT id);

// Texts of the program.
extern const wchar_t kDisclaimerText[];
extern const wchar_t kAboutText[];
extern const wchar_t kSupportNotice[];
