// The reader's failures in message boxes; see error_boxes.h.
#include "content/error_boxes.h"

#include "content/pdb.h"
#include "platform/win.h"

namespace {

// The box belongs to the window the user is working in, which waits for the answer: a failure met
// while a window is being made (inside its creation) cannot be walked away from into a second
// copy of that window.
void ShowInMessageBox(const wchar_t* text, const wchar_t* caption) {
  MessageBoxW(GetActiveWindow(), text, caption, MB_OK);
}

unsigned long CurrentUserAction() { return QxUserActionCount(); }

}  // namespace

void ShowContentErrorsInMessageBoxes() { SetContentErrorReporter({ShowInMessageBox, CurrentUserAction}); }
