// The reader's failures in message boxes; see error_boxes.h.
#include "content/error_boxes.h"

#include "content/pdb.h"
#include "platform/win.h"

namespace {

void ShowInMessageBox(const wchar_t* text, const wchar_t* caption) { MessageBoxW(nullptr, text, caption, MB_OK); }

unsigned long CurrentUserAction() { return QxUserActionCount(); }

}  // namespace

void ShowContentErrorsInMessageBoxes() { SetContentErrorReporter({ShowInMessageBox, CurrentUserAction}); }
