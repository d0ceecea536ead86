// The bibliography over arbitrary bytes: the input after its first three bytes is stored as the
// bibliography's record in a content folder of this process, and the window is opened on it,
// scrolled to a recorded line (bytes 0 and 1, up to 65,535 lines: a damaged trail's number),
// its letter cells tapped (byte 2 chooses which), paged through with the keys and closed. The
// text it holds is the record's up to its first zero byte; nothing hangs on a long scroll.
//
// The parent window is made once; one input in eight is painted through the message loop. The
// record is cut at kMaxRecord bytes: the window's cost grows with the text it wraps, and every
// letter cell, a text longer than the window and a recorded line past its end are met well
// within it. The database is written with plain system calls.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appendix/bibliography.h"
#include "common/globals.h"
#include "content/content_path.h"
#include "content/error_boxes.h"
#include "content/pdb_image.h"
#include "fuzz/harness.h"
#include "navigation/trail.h"
#include "platform/testing.h"
#include "platform/win.h"

namespace {
using fuzz::Check;

constexpr size_t kMaxRecord = 509;  // with the three bytes before it, fuzz_bibliography.options (-max_len)
std::string g_dir;

void CleanUp() {
  QxTestReset();  // the windows and their surfaces go before the folder
  remove((g_dir + "/QLXBiblio.pdb").c_str());
  rmdir(g_dir.c_str());
}

HWND Setup() {
  g_dir = fuzz::MakeScratchFolder("fuzz_bibliography");
  atexit(CleanUp);
  SetContentFolderOverride(std::wstring(g_dir.begin(), g_dir.end()));
  QxTestReset();
  QxSetAutoAnswerMessageBoxes(true);
  ShowContentErrorsInMessageBoxes();  // as the program does
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"FuzzMain";
  RegisterClassW(&wc);
  return CreateWindowExW(0, L"FuzzMain", L"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr,
                         nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HWND parent = Setup();
  if (size < 3) return 0;
  if (size - 3 > kMaxRecord) size = kMaxRecord + 3;  // longer inputs (the suite's replay of old ones) are cut
  const int line = data[0] << 8 | data[1];
  const uint8_t cells = data[2];
  const std::string record(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string image = PdbImage("QLXBiblio.pdb", {record});
  fuzz::WriteFile(g_dir + "/QLXBiblio.pdb", image.data(), image.size());

  CurrentPlace.minor = line;
  HWND bib = OpenBibliography(parent, line);
  Check(bib != nullptr && IsWindow(bib));
  Check(CurrentPlace.minor == 0);
  HWND text = GetDlgItem(bib, kIdBibText);
  Check(text != nullptr);
  // The text is the record up to its first zero byte, one character per byte.
  const size_t shown = record.find('\0') == std::string::npos ? record.size() : record.find('\0');
  Check(g_bibText.size() == shown);
  Check(size_t(GetWindowTextLengthW(text)) == shown);
  const LRESULT lines = SendMessageW(text, EM_GETLINECOUNT, 0, 0);
  const LRESULT first = SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0);
  Check(first >= 0 && first < (lines > 0 ? lines : 1));

  for (int i = 0; i < 3; i++) {
    const BibCell& cell = kBibCells[(cells >> (2 * i)) % kBibCellCount];
    SendMessageW(bib, WM_COMMAND, WPARAM(cell.id), LPARAM(GetDlgItem(bib, cell.id)));
  }
  SendMessageW(bib, WM_KEYDOWN, (cells & 0x80) ? VK_UP : VK_DOWN, 0);
  if ((fuzz::InputHash(data, size) & 7) == 0) {
    QxPump();
    // The text is drawn a second time, as text on the screen is: a line's second drawing keeps its
    // coverage for the drawings after it. Kept at the first run of the input, it is not made anew
    // when libFuzzer runs the input again to see whether memory it kept is a leak; made then, it
    // was taken for one, and a full leak search followed (a tenth of the run's time).
    InvalidateRect(text, nullptr, FALSE);
    UpdateWindow(text);
  }
  DestroyWindow(bib);
  Check(!IsWindow(bib));
  QxPump();
  QxClearMessageBoxes();
  return 0;
}
