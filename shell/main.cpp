// The quellix program: the desktop host runs the application's WinMain.
#include "platform/host.h"
#include "common/globals.h"
#include "shell/command_line.h"
#include "shell/startup.h"

namespace {
// Closing the desktop window acts as the Exit button.
void OnDesktopClose() {
  if (IsWindow(g_hwndMain)) PostMessageW(g_hwndMain, WM_COMMAND, kCmdExit, 0);
}
}  // namespace

int main(int argc, char** argv) {
  DescribeProgram();
  QxSetDesktopCloseHandler(OnDesktopClose);
  return QxRun(argc, argv, WinMain);
}
