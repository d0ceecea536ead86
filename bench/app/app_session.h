// What the application benchmarks share: a content folder of full size made once per run, and a
// headless session of the real program on it (the platform, StartInstance, the start-up dialog
// answered with a tap on "Enter Product", the main window shown on the Main Index tab).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win.h"

// Folder for the run's content: TMPDIR when set, else /var/tmp, else /tmp; a folder on a real
// disk, so that the figures include what writing the state files costs there.
std::filesystem::path BenchTempRoot();

// Removes a folder when the process ends.
void RemoveAtExit(const std::filesystem::path& dir);

// A test the Main Index lists alone under its own name, and its Main Index record.
struct BenchEntry {
  std::string name;        // code-page bytes, as stored
  uint32_t indexRecord;    // record number in "QLXIdxMst.pdb" (also the record's own number)
  uint32_t testNo;         // record number in "QLXest.pdb"
};

// Synthetic content as `qlxpack synth` makes it (4711 Main Index entries, 1355 tests), with the
// Description of one test, `bigSection`, grown to about 20 KB of the content's own section text;
// "Dispref.001" holds "2". Built in process once per run.
struct BenchContent {
  std::filesystem::path dir;
  BenchEntry bigSection;
  size_t bigSectionBytes = 0;
};
const BenchContent& SynthBenchContent();

// Runs `qlxpack synth DIR` (the binary built beside the benchmarks) into a new folder and writes
// "Dispref.001" holding "2". Aborts when it fails.
std::filesystem::path SynthWithQlxpack();

// Single-test entries of the Main Index, `count` of them spread evenly over it.
std::vector<BenchEntry> SingleTestEntries(const std::filesystem::path& dir, size_t count);

// A new session on `dir`: the trail and the section stack written as given (by default a fresh
// trail on the Main Index tab, which the start-up resume replays), a fresh headless platform, the
// application's state at its start values, StartInstance, the start-up dialog ended by a tap on
// its button, every message handled. Aborts when the main window does not end up shown with the
// Main Index list filled.
void StartSession(const std::filesystem::path& dir, const std::string& trail = ";M@1@0@0;",
                  const std::string& sections = ";");

// Composes the device screen (the frame the presenter would show).
void ComposeFrame();
// The idle work the program does once a frame is shown and before the next input: the state
// files' waiting replacements written and made durable. Benchmarks call it after their timed span,
// as the program's idle time comes between a user's taps.
void IdleAfterFrame();

HWND LookupList();
HWND LookupBox();
HWND LookupScroll();
// Taps row `row` of a list view (column 0).
void TapListRow(HWND list, int row);

// Home: back to the Main Index, the monograph closed, the trail reset.
void GoHomeNow();

// Puts `name` (code-page bytes) into the Lookup box, which moves the page to it, and checks that
// the page's first row is `entry`. False when it is not.
bool ShowEntryFirst(const BenchEntry& entry);
