// What the quellix program says about itself on the command line (--help, --version) and the
// checks of its content folder made before any window opens.
#pragma once

#include <string>

// Registers the program's name, version, help text and content folder check with the desktop
// host; called by main before the host runs.
void DescribeProgram();

// The check of the content folder in use (after --content has been applied), before any window:
// a folder holding none of the content databases ends the run (one line on standard error naming
// the folder and how to make content, status 1); a folder the program cannot write is reported
// once and the run goes on. Returns the status to end with, or -1 to go on.
int CheckContentFolderBeforeStart();

// True when `folder` (ending with '/') holds at least one of the content databases.
bool FolderHasContentDatabases(const std::string& folder);
