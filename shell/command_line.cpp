// The program's command-line description and the content folder check before start-up.
#include "shell/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "base/text.h"
#include "content/content_path.h"
#include "platform/host.h"
#include "qlx_version.h"

namespace {

// The content databases the program reads; a folder holding none of them is no content folder.
const char* const kDatabases[] = {
    "QLXIdxMst.pdb", "QLXTstName.pdb", "QLXIdxDtl.pdb", "QLXest.pdb",    "QLXSCtMst.pdb",
    "QLXSScDtl.pdb", "QLXTblMst.pdb",  "QLXACtMst.pdb", "QLXAScDtl.pdb", "QLXAppBOD.pdb",
    "QLXCCtMst.pdb", "QLXDCtMst.pdb",  "QLXDScDtl.pdb", "QLXECtMst.pdb", "QLXEScDtl.pdb",
    "QLXFCtMst.pdb", "QLXFScDtl.pdb",  "QLXAnt.pdb",    "QLXBiblio.pdb"};

// Help text shown after the option list (handed over as the epilogue in DescribeProgram).
const char kEpilogue[] =
    "The content folder holds the content databases, the figures and the program's state files\n"
    "(Navigation.txt, History.txt, Preference.txt, Dispref.001). Without --content it is the\n"
    "folder of the program; the installed launcher uses $XDG_DATA_HOME/quellix/ (by default\n"
    "~/.local/share/quellix/), which links to the installed content and keeps the state files\n"
    "of each user apart. Content is made from its sources with: qlxpack build SRC DIR\n"
    "\n"
    "The mouse is the stylus. The keyboard types into the focused box; its arrows, Enter, Escape,\n"
    "Tab, Backspace, Delete, Home, End, Page Up and Page Down act as the handheld's keys. Closing\n"
    "the window acts as the Exit button.\n";

}  // namespace

// Each name is appended straight to `folder`, so the folder needs its trailing separator. One
// regular file of any listed name is enough; a directory of that name does not count.
bool FolderHasContentDatabases(const std::string& folder) {
  struct stat st;
  for (const char* name : kDatabases)
    if (stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  return false;
}

int CheckContentFolderBeforeStart() {
  // The --content option is applied before ContentFolder is read, so the check sees the folder the
  // run will use.
  if (!QxGetOptions().contentDir.empty()) SetContentFolderOverride(QxGetOptions().contentDir);
  std::string folder = WideToCodePageString(ContentFolder());
  if (!FolderHasContentDatabases(folder)) {
    std::fprintf(stderr, "quellix: %s holds no content databases; make content with: qlxpack build SRC %s\n",
                 folder.c_str(), folder.c_str());
    return 1;
  }
  // Write access is only warned about: the run goes on and -1 is still returned.
  if (access(folder.c_str(), W_OK) != 0)
    std::fprintf(stderr, "quellix: cannot write in the content folder %s; history and places will not be kept\n",
                 folder.c_str());
  return -1;
}

// The check is handed over as the preflight callback, not called here. It reads the host's parsed
// options, so it depends on the host calling it after parsing them.
void DescribeProgram() {
  QxProgramInfo info;
  info.name = "quellix";
  info.version = QLX_VERSION;
  info.summary = "A reference of laboratory and diagnostic tests on a handheld's 240 x 320 screen.";
  info.epilogue = kEpilogue;
  info.preflight = CheckContentFolderBeforeStart;
  QxSetProgramInfo(info);
}
